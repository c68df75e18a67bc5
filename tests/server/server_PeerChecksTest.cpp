// What the peer checks of a request whatever its signature says: a chunked body over the cap is
// answered as a declared one, a body of too many values is refused before it costs memory, and the
// stage board stores no more than the stage of the player's stored record.

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "data/player/JsonLimits.h"
#include "server/GameServer.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::RawConnection;
using servertest::TestClient;

namespace {

class PeerChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server::GameServer::Options options;
        options.signKey = servertest::kTestKey;
        options.threads = 2;
        options.maxBodyBytes = kCap;
        ASSERT_TRUE(mServer.Start(options)) << mServer.LastError();
    }

    TestClient Client(const std::string& device) { return TestClient(mServer.port(), "/server/", device); }
    static int Code(const Json& reply) { return reply.value("code", -1); }

    static constexpr std::size_t kCap = 64 * 1024;
    server::GameServer mServer;
};

TEST_F(PeerChecksTest, AChunkedBodyOverTheCapIsAnswered413)
{
    RawConnection raw(mServer.port());
    ASSERT_TRUE(raw.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string piece(16 * 1024, ' ');
    const std::string chunk = "4000\r\n" + piece + "\r\n";
    // Five chunks of 16 KiB: the fifth crosses the 64 KiB cap. The client writes its whole body
    // before it reads, as clients do.
    for (int i = 0; i < 5; ++i) raw.Send(chunk);
    raw.Send("0\r\n\r\n");
    const std::string reply = raw.ReadReply();
    EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << "got: " << reply.substr(0, 80);
    EXPECT_NE(reply.find("\"code\":413"), std::string::npos);
    EXPECT_EQ(Code(Client("device-after-chunks").Login()), 200);
}

TEST_F(PeerChecksTest, TheStageBoardStoresAtMostTheStoredStage)
{
    TestClient a = Client("device-stage");
    ASSERT_EQ(Code(a.Login()), 200);
    ASSERT_EQ(Code(a.Send("CREATE", {{"Uid", 0}, {"CharLevel", 3}, {"CharName", "Stager"}, {"Stage", 5}})), 200);
    struct Case {
        const char* what;
        int64_t score;
        int board;
        int64_t stored;
    };
    const Case cases[] = {
        {"below the stage", 3, 2, 3},
        {"the largest number", INT64_MAX, 2, 5},
        {"one past the stage", 6, 2, 5},
        {"the challenge board is not a stage", 123456789, 1, 123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Code(a.Send("UPDATE_RANK", {{"rankScore", c.score}, {"rankType", c.board}})), 200);
        EXPECT_EQ(mServer.RankScore("device-stage", c.board).value_or(-1), c.stored);
    }
    // A stage reached and saved may be posted.
    ASSERT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"Stage", 9}})), 200);
    EXPECT_EQ(Code(a.Send("UPDATE_RANK", {{"rankScore", 9}, {"rankType", 2}})), 200);
    EXPECT_EQ(mServer.RankScore("device-stage", 2).value_or(-1), 9);
}

// A signed SYSLOG whose data holds the given JSON under "v".
std::string SignedWith(TestClient& client, const std::string& value)
{
    return client.Sign("SYSLOG", {{"logType", "t"}, {"v", Json::parse(value)}});
}

std::string Zeros(std::size_t count)
{
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "0" : ",0";
    return text + "]";
}

TEST(PeerBodyCaps, ArraysAndValuesOverTheirCapsAre400)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = servertest::kTestKey;
    options.threads = 2;
    ASSERT_TRUE(peer.Start(options)) << peer.LastError();
    TestClient a(peer.port(), "/server/", "device-caps");
    ASSERT_EQ(a.Login().value("code", 0), 200);
    std::string tenArrays = "[";
    for (int i = 0; i < 10; ++i) tenArrays += (i == 0 ? "" : ",") + Zeros(JsonLimits::kMaxArrayElements);
    tenArrays += "]";
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    struct Case {
        const char* what;
        std::string value;
        int code;
    };
    const Case cases[] = {
        // Each level's text is made once: arrays in arrays cost their length, not twice per level.
        {"arrays nested 100 deep", nested, 200},
        {"one array at its cap", Zeros(JsonLimits::kMaxArrayElements), 413},
        {"one array over its cap", Zeros(JsonLimits::kMaxArrayElements + 1), 400},
        // Ten arrays at their cap, the list and the envelope's own values: past a million.
        {"values over their cap", tenArrays, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json reply = TestClient::Parse(a.PostRaw(SignedWith(a, c.value)).second);
        // Under the caps the body reaches its command (a log entry that large is 413).
        EXPECT_EQ(reply.value("code", 0), c.code) << reply.dump().substr(0, 200);
    }
}

}  // namespace
