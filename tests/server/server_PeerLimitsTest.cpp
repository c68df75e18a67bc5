// What one client can do to the peer and to everyone else on it: replay an old request in another
// spelling, fill the replay cache, store names, logs and players without end, send bodies that
// cost the parser or the memory, hold the connection slots, frame a body two ways. Every test is
// bounded in count and time and runs on loopback addresses only.

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::RawConnection;
using servertest::TestClient;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Resident memory of this process (the peer runs in it) in MB; -1 when unknown.
double ResidentMb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return -1.0;
}

/// A POST of the API path with the given extra header lines and body, as raw bytes.
std::string RawPost(const std::string& headers, const std::string& body)
{
    return "POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers + "\r\n" + body;
}

class PeerLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Start({})) << mServer.LastError(); }
    void TearDown() override
    {
        mServer.Stop();
        if (!mDir.empty()) {
            std::filesystem::remove_all(mDir);
        }
    }

    bool Start(server::GameServer::Options options)
    {
        mServer.Stop();
        options.signKey = servertest::kTestKey;
        options.threads = 4;
        return mServer.Start(options);
    }

    TestClient Client(const std::string& device) { return TestClient(mServer.port(), "/server/", device); }
    static int Code(const Json& reply) { return reply.value("code", -1); }

    /// A logged-in device with a stored record.
    TestClient Player(const std::string& device, Json record = Json::object())
    {
        TestClient client = Client(device);
        EXPECT_EQ(Code(client.Login()), 200);
        record["Uid"] = 0;
        record["CharLevel"] = 5;
        if (!record.contains("CharName")) record["CharName"] = "Hero";
        EXPECT_EQ(Code(client.Send("CREATE", record)), 200);
        return client;
    }

    server::GameServer mServer;
    std::filesystem::path mDir;
};

TEST_F(PeerLimitsTest, AnOldUploadReplayedInAnyCaseOfItsSignatureChangesNothing)
{
    TestClient a = Player("device-case", {{"GoldStr", "100"}});
    ASSERT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}, {"GoldStr", "31337"}})), 200);
    const Json old = Json::parse(a.LastBody());
    ASSERT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}, {"GoldStr", "50000"}})), 200);

    const std::string signature = old["signature"];
    std::string upper = signature, mixed = signature;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < mixed.size(); i += 2)
        mixed[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[i])));
    for (const std::string& form : {signature, upper, mixed}) {
        SCOPED_TRACE(form);
        Json again = old;
        again["signature"] = form;
        const auto [status, reply] = a.PostRaw(again.dump());
        EXPECT_EQ(status, 200);
        EXPECT_EQ(Code(TestClient::Parse(reply)), 200) << "the first reply";
        EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-case"))["GoldStr"], "50000");
    }
    // Longer or shorter than a signature is no spelling of one.
    Json padded = old;
    padded["signature"] = signature + "0";
    EXPECT_EQ(Code(TestClient::Parse(a.PostRaw(padded.dump()).second)), 401);
}

TEST_F(PeerLimitsTest, OneClientRepeatingLargeLoginsLeavesRoomForEveryoneElse)
{
    // A record near the 1 MiB cap: every LOGIN reply carries it.
    TestClient big = Player("device-big", {{"KV", std::string(1000 * 1000, 'k')}});
    const auto start = Clock::now();
    std::string firstBody, firstReply;
    int busy = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string body = big.Sign("LOGIN");
        const auto [status, reply] = big.PostRaw(body);
        ASSERT_EQ(status, 200) << i;
        busy += reply.rfind("{\"code\":503", 0) == 0 ? 1 : 0;
        if (i == 0) {
            firstBody = body;
            firstReply = reply;
        }
    }
    std::printf("200 LOGINs of a 1 MB record in %.1f s, %d answered busy\n", SecondsSince(start), busy);
    EXPECT_EQ(Code(Client("device-other").Login()), 200) << "another client logs in";
    // A repeat of the first still gets exactly the first reply.
    EXPECT_EQ(big.PostRaw(firstBody).second, firstReply);
}

TEST_F(PeerLimitsTest, NamesFollowTheNameRulesAndTheBoardStaysSmall)
{
    TestClient a = Client("device-names");
    ASSERT_EQ(Code(a.Login()), 200);
    struct Case {
        const char* what;
        std::string name;
        int code;
    };
    const Case cases[] = {
        {"a megabyte", std::string(1000 * 1000, 'n'), 422}, {"33 characters", std::string(33, 'n'), 422},
        {"right-to-left override", "ab\u202Ecd", 422},      {"a line feed", "ab\ncd", 422},
        {"32 characters", std::string(32, 'n'), 200},       {"the game's default", "\u73A9\u5BB662013", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json record = {{"Uid", 0}, {"CharLevel", 1}, {"CharName", c.name}};
        // CREATE, then the rename's upload of the name alone.
        TestClient fresh = Client(std::string("device-name-") + c.what);
        ASSERT_EQ(Code(fresh.Login()), 200);
        EXPECT_EQ(Code(fresh.Send("CREATE", record)), c.code);
        TestClient named = Player(std::string("device-rename-") + c.what);
        EXPECT_EQ(Code(named.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}, {"CharName", c.name}})), c.code);
    }
    // However many players are on the board, its reply stays small.
    for (int i = 0; i < 9; ++i) {
        TestClient p = Player("device-board-" + std::to_string(i), {{"CharName", std::string(32, 'x')}});
        ASSERT_EQ(Code(p.Send("UPDATE_RANK", {{"rankScore", 100 + i}, {"rankType", 1}})), 200);
    }
    const Json board = a.Send("GET_RANK", {{"rankType", 1}, {"top", 50}});
    ASSERT_EQ(Code(board), 200);
    EXPECT_LT(board.dump().size(), 8u * 1024u);
}

TEST_F(PeerLimitsTest, AnObjectOfHalfAMillionKeysIsRefusedAtOnce)
{
    std::string keys;
    keys.reserve(500000 * 12);
    for (int i = 0; i < 500000; ++i) {
        keys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    }
    const std::string body = R"({"op":"LOGIN","data":{)" + keys + R"(},"timestamp":"1","signature":"00"})";
    TestClient a = Client("device-keys");
    const auto start = Clock::now();
    const auto [status, reply] = a.PostRaw(body);
    const double seconds = SecondsSince(start);
    std::printf("a body of 500000 keys (%zu bytes) answered in %.3f s\n", body.size(), seconds);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Code(TestClient::Parse(reply)), 400);
    EXPECT_EQ(Code(a.Login()), 200);
}

TEST_F(PeerLimitsTest, SlowConnectionsFromOneAddressLeaveTheSlotsOfOthers)
{
    // 127.0.0.1 opens 4100 connections that never finish their headers, and they are let stay
    // past the test: a probe is answered beside them, not once they are gone.
    server::GameServer::Options options;
    options.headerTime = std::chrono::milliseconds(120000);
    options.requestSilenceSeconds = 120;
    ASSERT_TRUE(Start(options)) << mServer.LastError();
    std::vector<RawConnection> slow = RawConnection::ConnectAtOnce(mServer.port(), 4100);
    int sent = 0;
    for (auto& c : slow) {
        if (c.ok() && c.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\n")) ++sent;
    }
    // Another address is answered meanwhile.
    const std::string get = "GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    int answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        RawConnection probe(mServer.port(), "127.0.0.2");
        ASSERT_TRUE(probe.ok());
        const bool ok = probe.Send(get) && probe.ReadReply().rfind("HTTP/1.1 200", 0) == 0;
        answered += ok ? 1 : 0;
        if (!ok) break;
    }
    std::printf("%d of 4100 slow connections sent headers; 10 probes from 127.0.0.2 in %.2f s\n", sent, SecondsSince(start));
    EXPECT_EQ(answered, 10);
}

TEST_F(PeerLimitsTest, UnfinishedHeadersAndHalfClosedConnectionsAreClosed)
{
    // Headers that stop coming: closed after the silence allowed (a second here), long before the
    // idle time (15 s) could; the header time is out of reach here, so that only the silence can
    // close them. A timer fires late on a loaded machine, never early: the 14 s between the two
    // are the margin.
    server::GameServer::Options options;
    options.headerTime = std::chrono::milliseconds(120000);
    options.requestSilenceSeconds = 1;
    ASSERT_TRUE(Start(options)) << mServer.LastError();
    RawConnection stalled(mServer.port());
    ASSERT_TRUE(stalled.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    const auto start = Clock::now();
    EXPECT_TRUE(stalled.ClosedByPeer());
    const double closedAfter = SecondsSince(start);
    std::printf("stalled headers closed after %.1f s\n", closedAfter);
    EXPECT_LT(closedAfter, 15.0) << "closed by the idle time, not the silence";

    // A client that ends its side before the request is complete is gone within the same time
    // (eight machines, each within its share of the slots).
    std::vector<RawConnection> halves;
    for (int i = 0; i < 200; ++i) {
        halves.emplace_back(mServer.port(), ("127.0.0." + std::to_string(2 + i % 8)).c_str());
        ASSERT_TRUE(halves.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{"));
        halves.back().CloseSending();
    }
    const auto halfStart = Clock::now();
    int closed = 0;
    for (auto& c : halves) closed += c.ClosedByPeer() ? 1 : 0;
    std::printf("200 half-closed connections closed within %.1f s\n", SecondsSince(halfStart));
    EXPECT_EQ(closed, 200);
    EXPECT_LT(SecondsSince(halfStart), 15.0) << "closed by the idle time, not at once";
}

TEST_F(PeerLimitsTest, ABodyWhoseDataArrivesTooSlowlyIsClosedLongBeforeItsTime)
{
    // 64 KiB a second after the first two: the body time (120 s here) is the outer bound only. A
    // rule closes late on a loaded machine, never early, and a slowed client sends slower: the
    // bounds below leave a minute for the one and eight times the pace for the other.
    server::GameServer::Options options;
    options.bodyTime = std::chrono::seconds(120);
    ASSERT_TRUE(Start(options)) << mServer.LastError();
    struct Case {
        const char* what;
        std::size_t length;  // declared; 0 for a chunked body
        std::chrono::milliseconds every;
        std::string piece;  // of the declared body, one each time
        std::string drip;   // sent once after the header, then its last byte each time (no piece)
        bool closed;
    };
    const Case cases[] = {
        {"a declared megabyte at 16 KiB a second", 1048576, std::chrono::milliseconds(1000), std::string(16 * 1024, ' '), "",
         true},
        // The data stops; only a chunk extension keeps coming, and it is framing, not data.
        {"a chunk of 256 KiB, then an extension dripped", 0, std::chrono::milliseconds(100), "",
         "40000\r\n" + std::string(256 * 1024, ' ') + "\r\n1;x", true},
        {"two declared megabytes at 512 KiB a second", 2097152, std::chrono::milliseconds(125), std::string(64 * 1024, ' '),
         "", false},
    };
    std::vector<std::thread> runs;
    std::vector<double> closedAfter(std::size(cases), -1.0);
    std::vector<std::string> replies(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        runs.emplace_back([&, i] {
            const Case& c = cases[i];
            RawConnection raw(mServer.port());
            const auto start = Clock::now();
            // A declared body is a JSON text: {"pad":"<spaces>"}.
            const std::string header = c.length != 0 ? "Content-Length: " + std::to_string(c.length) + "\r\n"
                                                     : std::string("Transfer-Encoding: chunked\r\n");
            raw.Send(RawPost(header, c.drip.empty() ? "{\"pad\":\"" : c.drip));
            std::size_t sent = 8;
            // Only a peer that neither closes nor answers keeps a case here two minutes.
            while (SecondsSince(start) < 120.0) {
                if (raw.ClosedByPeer(c.every)) {
                    closedAfter[i] = SecondsSince(start);
                    return;
                }
                if (!c.drip.empty()) {
                    raw.Send(c.drip.substr(c.drip.size() - 1));
                    continue;
                }
                const std::size_t left = c.length - 2 - sent;
                if (left == 0) break;
                const std::size_t n = std::min(left, c.piece.size());
                raw.Send(c.piece.substr(0, n));
                sent += n;
            }
            raw.Send("\"}");
            replies[i] = raw.ReadReply(std::chrono::seconds(60));
        });
    }
    for (auto& run : runs) run.join();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::printf("%s: %s after %.1f s\n", cases[i].what, closedAfter[i] >= 0 ? "closed" : "answered",
                    closedAfter[i] >= 0 ? closedAfter[i] : 0.0);
        if (cases[i].closed) {
            EXPECT_GE(closedAfter[i], 0.0) << "never closed";
            // By the rate (within seconds), not the body time (120 s).
            EXPECT_LT(closedAfter[i], 60.0);
        } else {
            EXPECT_LT(closedAfter[i], 0.0) << "closed";
            EXPECT_EQ(replies[i].rfind("HTTP/1.1 200", 0), 0u) << replies[i].substr(0, 120);
        }
    }
}

TEST_F(PeerLimitsTest, TwoHundredUnfinishedLargeBodiesStayWithinTheBodyBudget)
{
    const double before = ResidentMb();
    std::vector<RawConnection> bodies;
    const std::string piece(256 * 1024, ' ');
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
    const std::string chunk = std::string(size) + piece + "\r\n";
    // Eight machines, each within its share of the slots.
    for (int i = 0; i < 200; ++i) {
        bodies.emplace_back(mServer.port(), ("127.0.0." + std::to_string(2 + i % 8)).c_str());
        bodies.back().Send(RawPost("Transfer-Encoding: chunked\r\n", ""));
    }
    // Round by round, each connection adds a quarter MiB, up to 7.75 MiB each (under the 8 MiB cap).
    double peak = before;
    for (int round = 0; round < 31; ++round) {
        int open = 0;
        for (auto& c : bodies) open += c.Send(chunk) ? 1 : 0;
        peak = std::max(peak, ResidentMb());
        if (open == 0) break;
    }
    std::printf("resident memory %.0f MB before, %.0f MB at most through 200 unfinished bodies\n", before, peak);
    // The peer shares this process: what the bodies added is its part.
    EXPECT_LT(peak - before, 200.0);
    bodies.clear();
    EXPECT_EQ(Code(Client("device-after-bodies").Login()), 200);
}

TEST_F(PeerLimitsTest, AmbiguousFramingIsRefusedWith400)
{
    TestClient a = Client("device-framing");
    const std::string login = a.Sign("LOGIN");
    const std::string length = std::to_string(login.size());
    struct Case {
        const char* what;
        std::string headers;
        std::string body;
    };
    const Case cases[] = {
        {"two different lengths", "Content-Length: " + length + "\r\nContent-Length: 2\r\n", login},
        {"length and chunked", "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n", login},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(mServer.port());
        ASSERT_TRUE(raw.Send(RawPost(c.headers, c.body)));
        const std::string reply = raw.ReadReply();
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply.substr(0, 120);
    }
    // The same length twice is one length.
    RawConnection same(mServer.port());
    ASSERT_TRUE(same.Send(RawPost("Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n", login)));
    EXPECT_NE(same.ReadReply().find("\"code\":200"), std::string::npos);
}

TEST_F(PeerLimitsTest, LogsAndNewPlayersHaveTheirQuotas)
{
    TestClient a = Player("device-logs");
    EXPECT_EQ(Code(a.Send("SYSLOG", {{"logType", "big"}, {"text", std::string(5000, 'l')}})), 413);
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(Code(a.Send("SYSLOG", {{"logType", "t"}, {"text", std::string(3000, 'l')}})), 200) << i;
    }
    // 64 KiB a day: the newest 21 entries of about 3 KB are kept.
    EXPECT_LE(mServer.LogCount(), 22);
    EXPECT_GE(mServer.LogCount(), 20);

    server::GameServer::Options options;
    options.newPlayersPerAddressPerHour = 20;
    ASSERT_TRUE(Start(options));
    int made = 0, refused = 0;
    for (int i = 0; i < 25; ++i) {
        const int code = Code(Client("device-new-" + std::to_string(i)).Login());
        made += code == 200 ? 1 : 0;
        refused += code == 429 ? 1 : 0;
    }
    EXPECT_EQ(made, 20);
    EXPECT_EQ(refused, 5);
    // A known device still logs in.
    EXPECT_EQ(Code(Client("device-new-0").Login()), 200);
}

TEST_F(PeerLimitsTest, TheDatabaseIsTheOwnersAlone)
{
    mDir = std::filesystem::temp_directory_path() / ("peer-limits-" + std::to_string(::getpid()));
    std::filesystem::create_directories(mDir);
    server::GameServer::Options options;
    options.dbPath = (mDir / "server.db").string();
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(Code(Client("device-db").Login()), 200);
    struct stat st {};
    ASSERT_EQ(::stat(options.dbPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
