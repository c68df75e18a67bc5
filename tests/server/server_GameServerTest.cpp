// The peer running for real on 127.0.0.1, driven with signed requests over HTTP.

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Json;
using servertest::RawConnection;
using servertest::Tamper;
using servertest::TestClient;

namespace {

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartServer()) << mServer.LastError(); }
    void TearDown() override { mServer.Stop(); }

    bool StartServer(server::GameServer::Options options = {})
    {
        options.signKey = servertest::kTestKey;
        options.threads = 4;
        mOptions = options;
        return mServer.Start(options);
    }

    TestClient Client(const std::string& device) { return TestClient(mServer.port(), "/server/", device); }

    // A device that has logged in and stored a record of the given level and name.
    TestClient Player(const std::string& device, int level, const std::string& name)
    {
        TestClient client = Client(device);
        EXPECT_EQ(client.Login()["code"], 200);
        Json record;
        record["Uid"] = 0;
        record["CharName"] = name;
        record["CharLevel"] = level;
        // The stage board takes no more than the stored stage.
        record["Stage"] = 100;
        EXPECT_EQ(client.Send("CREATE", record)["code"], 200);
        return client;
    }

    static int Code(const Json& reply) { return reply.value("code", -1); }

    server::GameServer mServer;
    server::GameServer::Options mOptions;
};

Json SampleRecord()
{
    Json record;
    record["Uid"] = 0;
    record["CharName"] = "玩家一号";
    record["CharLevel"] = 5;
    record["GoldStr"] = "150";
    record["Gem"] = 18446744073709551615ull;
    record["SignatureTime"] = "2024-05-01T12:00:00";
    record["PrevActiveTime"] = 1714567890.5;
    record["SpeedUpRemainingSecond"] = 7.0;
    record["SoundToggle"] = true;
    record["BagItemsStr"] = "1,0|2,0";
    return record;
}

}  // namespace

TEST_F(GameServerTest, LoginOfNewDeviceGivesUidAndTokenButNoRecord)
{
    TestClient a = Client("device-aaaa-0001");
    const Json first = a.Login();
    ASSERT_EQ(Code(first), 200) << first.dump();
    const Json& data = first["data"];
    EXPECT_FALSE(data.contains("CharLevel"));
    ASSERT_TRUE(data["uid"].is_number_unsigned());
    EXPECT_GT(data["uid"].get<uint32_t>(), 0u);
    EXPECT_EQ(data["token"].get<std::string>().size(), 32u);
    EXPECT_TRUE(data["ctime"].is_string());
    EXPECT_EQ(data["isDataOk"], "true");

    // The same device keeps its uid and gets a fresh token; another device gets another uid.
    const Json again = a.Login();
    EXPECT_EQ(again["data"]["uid"], data["uid"]);
    EXPECT_NE(again["data"]["token"], data["token"]);
    const Json other = Client("device-bbbb-0002").Login();
    EXPECT_NE(other["data"]["uid"], data["uid"]);
}

TEST_F(GameServerTest, CreateThenLoginReturnsTheRecord)
{
    TestClient a = Client("device-create-1");
    const uint32_t uid = a.Login()["data"]["uid"];
    ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);

    const Json reply = a.Login();
    ASSERT_EQ(Code(reply), 200);
    const Json& data = reply["data"];
    const Json sample = SampleRecord();
    for (const auto& [key, value] : sample.items()) {
        if (key != "Uid") {
            EXPECT_EQ(data[key], value) << key;
        }
    }
    EXPECT_EQ(data["Uid"], uid);  // the stored record always carries the server's id
    EXPECT_EQ(data["uid"], uid);
    EXPECT_EQ(data["token"], a.session());
    EXPECT_EQ(data["isDataOk"], "true");
    // Fractions keep their form through storage: 7.0 stays 7.0.
    EXPECT_NE(reply.dump().find("\"SpeedUpRemainingSecond\":7.0"), std::string::npos);
    // The envelope's device id and login token are not part of the stored record.
    const Json stored = Json::parse(*mServer.PlayerRecordJson("device-create-1"));
    EXPECT_FALSE(stored.contains("token"));
    EXPECT_FALSE(stored.contains("session"));

    mServer.SetPlayerDataOk("device-create-1", false);
    EXPECT_EQ(a.Login()["data"]["isDataOk"], "false");
    EXPECT_FALSE(mServer.SetPlayerDataOk("no-such-device", false));
}

TEST_F(GameServerTest, UploadMergesPartialAndWholeRecords)
{
    TestClient a = Client("device-upload-1");
    a.Login();
    ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);

    // A settings upload: the base fields and three toggles.
    Json partial = {{"Uid", 10001}, {"CharLevel", 6}, {"SoundToggle", false}, {"MusicToggle", true}};
    ASSERT_EQ(Code(a.Send("UPLOAD", partial)), 200);
    // Device info goes beside the record, not into it.
    ASSERT_EQ(Code(a.Send("UPLOAD", {{"Uid", 10001}, {"CharLevel", 6}, {"idfa", ""}, {"gaid", ""}})), 200);

    Json data = a.Login()["data"];
    EXPECT_EQ(data["CharLevel"], 6);
    EXPECT_EQ(data["SoundToggle"], false);
    EXPECT_EQ(data["MusicToggle"], true);
    EXPECT_EQ(data["GoldStr"], "150");
    EXPECT_EQ(data["CharName"], "玩家一号");
    EXPECT_FALSE(data.contains("idfa"));

    // A whole-record upload replaces the fields it carries and keeps the rest.
    Json whole = SampleRecord();
    whole["CharLevel"] = 9;
    whole["GoldStr"] = "2000";
    whole["CharName"] = "改名了";
    ASSERT_EQ(Code(a.Send("UPLOAD", whole)), 200);
    data = a.Login()["data"];
    EXPECT_EQ(data["CharLevel"], 9);
    EXPECT_EQ(data["GoldStr"], "2000");
    EXPECT_EQ(data["MusicToggle"], true);
    EXPECT_EQ(data["CharName"], "改名了");
}

TEST_F(GameServerTest, TheLifetimeCountsNeverGoDown)
{
    TestClient a = Client("device-lifetime-1");
    a.Login();
    ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);  // a record that holds neither count yet
    const auto stored = [&] { return Json::parse(*mServer.PlayerRecordJson("device-lifetime-1")); };
    struct Case {
        const char* what;
        Json sent;
        Json totalGem;
        const char* totalGold;
    };
    const uint64_t most = 18446744073709551615ull;
    const Case cases[] = {
        {"the first counts are taken", {{"TotalGem", 271}, {"TotalGoldStr", "5000.5"}}, 271, "5000.5"},
        {"lower counts leave the stored ones", {{"TotalGem", 102}, {"TotalGoldStr", "4000"}}, 271, "5000.5"},
        {"higher counts are taken", {{"TotalGem", 324}, {"TotalGoldStr", "10000"}}, 324, "10000"},
        // As texts "9" would be larger than "10000".
        {"gold compares as numbers", {{"TotalGoldStr", "9"}}, 324, "10000"},
        {"a fraction below", {{"TotalGoldStr", "9999.99"}}, 324, "10000"},
        {"an equal number keeps the stored text", {{"TotalGoldStr", "10000.00"}}, 324, "10000"},
        {"an unreadable text never wins", {{"TotalGoldStr", "lots"}}, 324, "10000"},
        {"gold past 64 bits", {{"TotalGoldStr", "79228162514264337593543950335"}}, 324, "79228162514264337593543950335"},
        {"and one below it", {{"TotalGoldStr", "79228162514264337593543950334"}}, 324, "79228162514264337593543950335"},
        {"the largest count", {{"TotalGem", most}}, most, "79228162514264337593543950335"},
        {"one below it", {{"TotalGem", most - 1}}, most, "79228162514264337593543950335"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The balances beside them go down as sent: only the lifetime counts are kept.
        Json upload = {{"Uid", 0}, {"CharLevel", 5}, {"GoldStr", "1"}};
        upload.update(c.sent);
        ASSERT_EQ(Code(a.Send("UPLOAD", upload)), 200);
        const Json record = stored();
        EXPECT_EQ(record["TotalGem"], c.totalGem) << record.dump();
        EXPECT_EQ(record["TotalGoldStr"].get<std::string>(), c.totalGold);
        EXPECT_EQ(record["GoldStr"], "1");
    }
    // The login hands out what is stored.
    const Json data = a.Login()["data"];
    EXPECT_EQ(data["TotalGem"], most);
    EXPECT_EQ(data["TotalGoldStr"], "79228162514264337593543950335");
}

TEST_F(GameServerTest, UnknownSessionGets205)
{
    TestClient a = Client("device-session-a");
    TestClient b = Client("device-session-b");
    ASSERT_EQ(Code(a.Login()), 200);
    ASSERT_EQ(Code(b.Login()), 200);
    EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 200);

    TestClient fresh = Client("device-session-c");  // never logged in: empty session
    EXPECT_EQ(Code(fresh.Send("GET_SERVER_TIME")), 205);

    TestClient thief = Client("device-session-b");
    thief.SetSession(a.session());  // a's token used by another device
    EXPECT_EQ(Code(thief.Send("UPLOAD", {{"Uid", 1}, {"CharLevel", 99}})), 205);

    a.SetSession("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Code(a.Send("GET_RANK", {{"rankType", 1}})), 205);

    // Tokens live in memory: forgotten tokens send every client back to LOGIN, which works again.
    mServer.DropSessions();
    EXPECT_EQ(Code(b.Send("GET_SERVER_TIME")), 205);
    ASSERT_EQ(Code(b.Login()), 200);
    EXPECT_EQ(Code(b.Send("GET_SERVER_TIME")), 200);
}

TEST_F(GameServerTest, RecentTokensOfADeviceStayValid)
{
    TestClient a = Client("device-tokens");
    a.Login();
    const std::string first = a.session();
    a.Login();
    // A request sent with the previous token while the device logged in again still goes through.
    a.SetSession(first);
    EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 200);
    for (int i = 0; i < 4; ++i) {
        a.Login();
    }
    a.SetSession(first);
    EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 205);
}

TEST_F(GameServerTest, MaintenanceAnswers206)
{
    TestClient a = Client("device-maint");
    ASSERT_EQ(Code(a.Login()), 200);
    mServer.SetMaintenance(true);
    const Json login = a.Send("LOGIN");
    EXPECT_EQ(Code(login), 206);
    EXPECT_TRUE(login["msg"].is_string());
    EXPECT_EQ(Code(a.Send("GET_RANK", {{"rankType", 2}})), 206);
    mServer.SetMaintenance(false);
    EXPECT_EQ(Code(a.Login()), 200);

    mServer.Stop();
    server::GameServer::Options options;
    options.maintenance = true;
    ASSERT_TRUE(StartServer(options));
    EXPECT_EQ(Code(Client("device-maint").Send("LOGIN")), 206);
}

TEST_F(GameServerTest, ForgedOrStaleRequestsAreRejected)
{
    TestClient a = Client("device-sign");
    ASSERT_EQ(Code(a.Login()), 200);
    const int64_t now = servertest::NowSeconds();
    struct Case {
        const char* what;
        Tamper tamper;
        int code;
    };
    const Case cases[] = {
        {"forged signature", Tamper{std::nullopt, true, std::nullopt}, 401},
        {"data changed after signing",
         Tamper{std::nullopt, false, Json{{"rankScore", 999}, {"rankType", 2}, {"token", "device-sign"}}}, 401},
        {"timestamp 301 s old", Tamper{std::to_string(now - 301), false, std::nullopt}, 403},
        // The server reads its clock later than `now` was taken (a second boundary may pass on a
        // loaded machine), so a stamp ahead keeps a few seconds beyond the 300 s window.
        {"timestamp 305 s ahead", Tamper{std::to_string(now + 305), false, std::nullopt}, 403},
        {"timestamp not digits", Tamper{std::string("12ab"), false, std::nullopt}, 400},
        {"timestamp 290 s old", Tamper{std::to_string(now - 290), false, std::nullopt}, 200},
    };
    for (const auto& c : cases) {
        const Json reply = a.Send("UPDATE_RANK", {{"rankScore", 35}, {"rankType", 2}}, c.tamper);
        EXPECT_EQ(Code(reply), c.code) << c.what << ": " << reply.dump();
        EXPECT_TRUE(reply["msg"].is_string()) << c.what;
        if (c.code == 403) {
            // A refused stamp stays a refusal, and says the peer's time so that a client can set its clock.
            EXPECT_EQ(reply["msg"], "timestamp outside the accepted window") << c.what;
            const Json time = reply.value("data", Json::object()).value("serverTime", Json());
            ASSERT_TRUE(time.is_number_integer()) << c.what << ": " << reply.dump();
            EXPECT_NEAR(time.get<double>(), static_cast<double>(now), 5.0) << c.what;
        }
    }
    // A client signing with another key gets nowhere, LOGIN included.
    TestClient wrongKey(mServer.port(), "/server/", "device-sign", "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(Code(wrongKey.Send("LOGIN")), 401);
}

TEST_F(GameServerTest, LeaderboardsOrderPlayersAndGiveOwnRank)
{
    TestClient a = Player("device-rank-a", 3, "Alpha");
    TestClient b = Player("device-rank-b", 4, "Bravo");
    TestClient c = Player("device-rank-c", 5, "Charlie");
    TestClient d = Player("device-rank-d", 6, "Delta");
    const auto rank = [](TestClient& who, int score, int type) {
        return who.Send("UPDATE_RANK", {{"Uid", 0}, {"CharLevel", 1}, {"rankScore", score}, {"rankType", type}});
    };
    ASSERT_EQ(Code(rank(a, 35, 2)), 200);
    ASSERT_EQ(Code(rank(b, 50, 2)), 200);
    ASSERT_EQ(Code(rank(c, 35, 2)), 200);   // ties with a, but later
    ASSERT_EQ(Code(rank(a, 20, 2)), 200);   // a lower stage never lowers the board
    ASSERT_EQ(Code(rank(c, 900, 1)), 200);  // the other board is separate
    ASSERT_EQ(Code(rank(d, 0, 2)), 200);    // score 0 is no entry

    const Json reply = c.Send("GET_RANK", {{"Uid", 0}, {"CharLevel", 1}, {"top", 50}, {"step", 50}, {"rankType", 2}});
    ASSERT_EQ(Code(reply), 200) << reply.dump();
    EXPECT_EQ(reply["data"]["rank"], 3);
    const Json expected = Json::parse(R"([{"CharName":"Bravo","rank":1,"score":50},
                                          {"CharName":"Alpha","rank":2,"score":35},
                                          {"CharName":"Charlie","rank":3,"score":35}])");
    EXPECT_EQ(reply["data"]["infos"], expected);

    const Json board1 = a.Send("GET_RANK", {{"rankType", 1}});
    EXPECT_EQ(board1["data"]["rank"], 0);  // a has no challenge score
    ASSERT_EQ(board1["data"]["infos"].size(), 1u);
    EXPECT_EQ(board1["data"]["infos"][0]["CharName"], "Charlie");
    EXPECT_EQ(d.Send("GET_RANK", {{"rankType", 2}})["data"]["rank"], 0);

    EXPECT_EQ(c.Send("GET_RANK", {{"rankType", 2}, {"top", 2}})["data"]["infos"].size(), 2u);
    EXPECT_EQ(Code(rank(a, 10, 3)), 400);
    EXPECT_EQ(Code(a.Send("UPDATE_RANK", {{"rankScore", -1}, {"rankType", 1}})), 400);
    EXPECT_EQ(Code(a.Send("GET_RANK")), 400);
}

TEST_F(GameServerTest, ServerTimeFollowsTheOffset)
{
    TestClient a = Client("device-time");
    a.Login();
    const auto serverTime = [&](const Tamper& tamper) {
        const Json reply = a.Send("GET_SERVER_TIME", Json::object(), tamper);
        EXPECT_EQ(Code(reply), 200) << reply.dump();
        return reply.value("data", Json::object()).value("serverTime", int64_t{0});
    };
    EXPECT_NEAR(static_cast<double>(serverTime({})), static_cast<double>(servertest::NowSeconds()), 5.0);

    // Two days ahead: the calendar moves, and the signature window with it, as the peer has one
    // clock. A request stamped on the machine's clock is refused, and the refusal tells the time
    // it is checked against; stamped with that time, requests are answered.
    mServer.SetClockOffset(std::chrono::hours(48));
    const Json refused = a.Send("GET_SERVER_TIME");
    EXPECT_EQ(Code(refused), 403) << refused.dump();
    const Json time = refused.value("data", Json::object()).value("serverTime", Json());
    ASSERT_TRUE(time.is_number_integer()) << refused.dump();
    const int64_t peerNow = time.get<int64_t>();
    EXPECT_NEAR(static_cast<double>(peerNow), static_cast<double>(servertest::NowSeconds() + 172800), 5.0);
    const Tamper onPeerClock{std::to_string(peerNow), false, std::nullopt};
    EXPECT_NEAR(static_cast<double>(serverTime(onPeerClock)), static_cast<double>(peerNow), 5.0);
    EXPECT_NEAR(static_cast<double>(mServer.ServerNow()), static_cast<double>(servertest::NowSeconds() + 172800), 5.0);
    const Json signIn = a.Send("GET_SIGNIN", Json::object(), onPeerClock);
    EXPECT_EQ(Code(signIn), 200) << signIn.dump();
    EXPECT_NEAR(signIn.value("data", Json::object()).value("serverTime", 0.0), static_cast<double>(peerNow), 5.0);
}

TEST_F(GameServerTest, SyslogIsStored)
{
    TestClient a = Client("device-log-77");
    a.Login();
    EXPECT_EQ(mServer.LogCount(), 0);
    Json log = {{"Uid", 10001},        {"cash", 0},      {"gold", 0},
                {"level", 3},          {"rtime", "1"},   {"logType", "Module:compose|"},
                {"v", 10000500212ull}, {"count", "2:3|"}};
    ASSERT_EQ(Code(a.Send("SYSLOG", log)), 200);
    ASSERT_EQ(Code(a.Send("SYSLOG", {{"logType", "Module:login|"}, {"os", "Linux"}})), 200);
    EXPECT_EQ(mServer.LogCount(), 2);
    const Json last = Json::parse(mServer.LastLogJson());
    EXPECT_EQ(last["logType"], "Module:login|");
    EXPECT_EQ(last["data"]["os"], "Linux");
    EXPECT_FALSE(last["data"].contains("session"));
    EXPECT_FALSE(last["data"].contains("token"));
}

TEST_F(GameServerTest, RemoteSwitchFileIsServed)
{
    TestClient a = Client("device-switch");
    const auto [status, body] = a.Get("/web/config/android-1.0.5.json");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Json::parse(body), Json::parse(R"({"disableAd":false,"enableRoulette":true,"autoClickPlayAd":true,
                                                 "autoClickPlayAdCount":3,"autoClickPlayAdMinLevel":3})"));
    mServer.SetSwitchesText(R"({"disableAd":"true"})");
    EXPECT_EQ(a.Get("/web/config/android-1.0.5.json").second, R"({"disableAd":"true"})");
    const auto missing = a.Get("/web/config/other.json");
    EXPECT_EQ(missing.first, 404);
    EXPECT_EQ(Json::parse(missing.second)["code"], 404);

    // A switch file in the data folder overrides single keys.
    mServer.Stop();
    const std::string path = testing::TempDir() + "switches-test.json";
    std::ofstream(path) << R"({"enableRoulette":false,"autoClickPlayAdCount":5})";
    server::GameServer::Options options;
    options.switchesPath = path;
    options.configRootPath = "/zunconfig-china/";
    ASSERT_TRUE(StartServer(options));
    const Json served = Json::parse(Client("x").Get("/zunconfig-china/config/android-1.0.5.json").second);
    EXPECT_EQ(served["enableRoulette"], false);
    EXPECT_EQ(served["autoClickPlayAdCount"], 5);
    EXPECT_EQ(served["disableAd"], false);
    std::remove(path.c_str());
}

TEST_F(GameServerTest, BadBodiesGetJsonErrors)
{
    TestClient a = Client("device-bad");
    struct Case {
        const char* what;
        std::string body;
        int code;
    };
    const Case cases[] = {
        {"not JSON", "hello", 400},
        {"empty", "", 400},
        {"array", "[1,2]", 400},
        {"no op", R"({"data":{},"timestamp":"1","signature":"00"})", 400},
        {"data not an object", R"({"op":"LOGIN","data":[],"timestamp":"1","signature":"00"})", 400},
        {"no signature", R"({"op":"LOGIN","data":{},"timestamp":"1"})", 400},
        {"nested too deep", std::string(200, '[') + std::string(200, ']'), 400},
        {"too large", std::string(8u * 1024u * 1024u + 1u, ' '), 413},
    };
    for (const auto& c : cases) {
        const auto [status, body] = a.PostRaw(c.body);
        if (c.code == 413 && status == 0) {
            continue;  // refused before the body was read: the connection closed under the writer
        }
        const Json reply = TestClient::Parse(body);
        EXPECT_EQ(reply.value("code", -1), c.code) << c.what << ": HTTP " << status << " " << body.substr(0, 200);
        EXPECT_TRUE(reply.contains("msg")) << c.what;
    }
    // A signed request with an unknown command, and a signed LOGIN without a device id.
    ASSERT_EQ(Code(a.Login()), 200);
    EXPECT_EQ(Code(a.Send("DROP_TABLES")), 404);
    TestClient anonymous = Client("");
    EXPECT_EQ(Code(anonymous.Send("LOGIN")), 400);
    // The peer still serves after all of that.
    EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 200);
}

// A stop just after a start, as a test or an operator's quick restart makes it, with clients
// connecting all the while: the library's own quiescing raced its event loops (which take the
// listening socket out of their epoll sets themselves once told) and aborted the process with
// "Failed to remove listen FD from epoll set". Each stop must end the daemon, not the process.
TEST_F(GameServerTest, AStopRightAfterAStartEndsTheDaemonNotTheProcess)
{
    server::GameServer::Options options;
    options.signKey = servertest::kTestKey;
    options.threads = 32;
    std::atomic<bool> done{false};
    std::atomic<int> port{0};
    std::vector<std::thread> knockers;
    for (int k = 0; k < 8; ++k) {
        knockers.emplace_back([&] {
            while (!done) {
                if (const int p = port.load(); p > 0) {
                    servertest::RawConnection knock(p);
                    knock.Send("GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                }
            }
        });
    }
    // Without the mend two runs in three aborted within these rounds; the sanitizers' builds run
    // each round several times slower, and fewer of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int kRounds = 60;
#else
    constexpr int kRounds = 400;
#endif
    for (int round = 0; round < kRounds; ++round) {
        mServer.Stop();
        ASSERT_TRUE(mServer.Start(options)) << mServer.LastError();
        port = mServer.port();
        if (round % 3 == 0) {
            EXPECT_EQ(Client("device-quick-" + std::to_string(round)).Login()["code"], 200) << "round " << round;
        }
    }
    done = true;
    for (auto& knocker : knockers) knocker.join();
}

TEST_F(GameServerTest, RecordsSurviveARestartButTokensDoNot)
{
    mServer.Stop();
    const std::string path = testing::TempDir() + "server-restart-test.db";
    std::filesystem::remove(path);
    server::GameServer::Options options;
    options.dbPath = path;
    ASSERT_TRUE(StartServer(options)) << mServer.LastError();
    uint32_t uid = 0;
    std::string oldSession;
    {
        TestClient a = Client("device-persist");
        uid = a.Login()["data"]["uid"];
        ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);
        ASSERT_EQ(Code(a.Send("UPDATE_RANK", {{"rankScore", 12}, {"rankType", 2}})), 200);
        oldSession = a.session();
    }
    mServer.Stop();
    ASSERT_TRUE(StartServer(options)) << mServer.LastError();
    TestClient a = Client("device-persist");
    a.SetSession(oldSession);
    EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 205);
    const Json data = a.Login()["data"];
    EXPECT_EQ(data["uid"], uid);
    EXPECT_EQ(data["CharLevel"], 5);
    EXPECT_EQ(a.Send("GET_RANK", {{"rankType", 2}})["data"]["rank"], 1);
    // New players continue after the stored ones.
    EXPECT_GT(Client("device-persist-2").Login()["data"]["uid"].get<uint32_t>(), uid);
    mServer.Stop();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

TEST(GameServerStart, RefusesBadOptions)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = "not-a-key";
    EXPECT_FALSE(peer.Start(options));
    EXPECT_EQ(peer.LastError().find("not-a-key"), std::string::npos);  // the key never appears in messages
    options.signKey = servertest::kTestKey;
    options.dbPath = "/nonexistent-dir/x/y.db";
    EXPECT_FALSE(peer.Start(options));
    EXPECT_FALSE(peer.IsRunning());

    // A port already taken is reported, not hidden.
    server::GameServer first;
    server::GameServer::Options ok;
    ok.signKey = servertest::kTestKey;
    ASSERT_TRUE(first.Start(ok));
    ok.port = first.port();
    EXPECT_FALSE(peer.Start(ok));
    first.Stop();
    first.Stop();
}

TEST(GameServerStart, ServesManyClientsAtOnce)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = servertest::kTestKey;
    options.threads = 4;
    ASSERT_TRUE(peer.Start(options));
    constexpr int kClients = 6;
    constexpr int kRequests = 20;
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            TestClient client(peer.port(), "/server/", "device-many-" + std::to_string(i));
            if (client.Login().value("code", 0) != 200 ||
                client.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"Stage", kRequests}}).value("code", 0) != 200) {
                ++failures[i];
            }
            for (int r = 0; r < kRequests; ++r) {
                const Json reply = client.Send("UPDATE_RANK", {{"rankScore", r + 1}, {"rankType", 2}});
                failures[i] += reply.value("code", 0) == 200 ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kClients; ++i) {
        EXPECT_EQ(failures[i], 0) << "client " << i;
    }
    TestClient probe(peer.port(), "/server/", "device-many-0");
    probe.Login();
    const Json board = probe.Send("GET_RANK", {{"rankType", 2}});
    EXPECT_EQ(board["data"]["infos"].size(), static_cast<std::size_t>(kClients));
    EXPECT_EQ(board["data"]["infos"][0]["score"], kRequests);
}

TEST_F(GameServerTest, ARepeatedSignatureGetsTheFirstReplyAndChangesNothing)
{
    TestClient a = Client("device-replay");
    ASSERT_EQ(Code(a.Login()), 200);
    ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);
    const Json older = a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 6}, {"GoldStr", "100"}});
    ASSERT_EQ(Code(older), 200);
    const std::string olderBody = a.LastBody();
    ASSERT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 7}, {"GoldStr", "200"}})), 200);

    // The old upload again, inside the time window: its first reply, and the newer record stays.
    const auto [status, reply] = a.PostRaw(olderBody);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(TestClient::Parse(reply), older);
    Json stored = Json::parse(*mServer.PlayerRecordJson("device-replay"));
    EXPECT_EQ(stored["GoldStr"], "200");
    EXPECT_EQ(stored["CharLevel"], 7);

    // A LOGIN sent twice gets one login token; a score sent twice is one submission.
    const Json login = a.Send("LOGIN");
    EXPECT_EQ(a.Resend(), login);
    a.SetSession(login["data"]["token"]);
    EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 200);
    const Json rank = a.Send("UPDATE_RANK", {{"rankScore", 5}, {"rankType", 2}});
    EXPECT_EQ(a.Resend(), rank);

    // A refused request is answered the same way again too, and what it carried is never stored.
    const Json evil = a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 1}, {"Evil", 1}});
    EXPECT_EQ(Code(evil), 422);
    EXPECT_EQ(a.Resend(), evil);
}

TEST_F(GameServerTest, StoredRecordsKeepOnlyTheRecordsOwnFieldsAndKinds)
{
    TestClient a = Client("device-fields");
    ASSERT_EQ(Code(a.Login()), 200);
    ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);
    const std::string before = *mServer.PlayerRecordJson("device-fields");
    struct Case {
        const char* what;
        Json data;
    };
    const Case refused[] = {
        {"unknown key", {{"Evil", "x"}}},
        {"level as text", {{"CharLevel", "abc"}}},
        {"level below 0", {{"CharLevel", -1}}},
        {"level past 32 bits", {{"CharLevel", 4294967296ull}}},
        {"level as fraction", {{"CharLevel", 1.5}}},
        {"gem below 0", {{"Gem", -5}}},
        {"guide step past 32 bits", {{"GuideStep", 2147483648ll}}},
        {"gold as number", {{"GoldStr", 150}}},
        {"toggle as number", {{"SoundToggle", 1}}},
        {"fraction as text", {{"PrevActiveTime", "1.5"}}},
        {"date as number", {{"SignatureTime", 20240501}}},
        {"text as null", {{"CharName", nullptr}}},
        {"nested object", {{"KV", {{"a", 1}}}}},
        {"array", {{"BagItemsStr", {1, 2}}}},
    };
    for (const auto& c : refused) {
        Json data = c.data;
        const Json upload = a.Send("UPLOAD", data);
        EXPECT_EQ(Code(upload), 422) << c.what << ": " << upload.dump();
        EXPECT_NE(upload.value("msg", "").find("record refused"), std::string::npos) << c.what;
    }
    EXPECT_EQ(*mServer.PlayerRecordJson("device-fields"), before) << "nothing of a refused upload is kept";

    // What the game writes is kept with its kind: nullable lists as null, whole and signed numbers.
    const Json fine = {{"DailyTaskIDList", nullptr}, {"TaskTotalData", "1,2"},        {"DailyRefreshTime", -3},
                       {"PrevActiveTime", 5},        {"SpeedUpRemainingSecond", 2.5}, {"CharLevel", 4294967295ull}};
    ASSERT_EQ(Code(a.Send("UPLOAD", fine)), 200);
    const Json data = a.Login()["data"];
    EXPECT_FALSE(data.contains("Evil"));
    EXPECT_EQ(data["CharLevel"], 4294967295ull);
    EXPECT_EQ(data["TaskTotalData"], "1,2");
    EXPECT_EQ(data["DailyRefreshTime"], -3);
    EXPECT_EQ(data["GoldStr"], "150");

    // CREATE is held to the same rules.
    TestClient b = Client("device-fields-b");
    ASSERT_EQ(Code(b.Login()), 200);
    Json bad = SampleRecord();
    bad["Evil"] = true;
    EXPECT_EQ(Code(b.Send("CREATE", bad)), 422);
    EXPECT_EQ(*mServer.PlayerRecordJson("device-fields-b"), "{}");
}

TEST_F(GameServerTest, CreateNeverReplacesAPlayedRecordAndRecordsHaveACap)
{
    TestClient a = Client("device-create-twice");
    ASSERT_EQ(Code(a.Login()), 200);
    // A partial upload that overtakes the CREATE it follows makes no record of its own.
    EXPECT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 1}, {"idfa", ""}, {"gaid", ""}})), 412);
    EXPECT_EQ(*mServer.PlayerRecordJson("device-create-twice"), "{}");
    ASSERT_EQ(Code(a.Send("CREATE", SampleRecord())), 200);
    ASSERT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 8}, {"GoldStr", "900"}})), 200);

    Json fresh = SampleRecord();
    fresh["CharLevel"] = 1;
    fresh["GoldStr"] = "10000";
    const Json second = a.Send("CREATE", fresh);
    EXPECT_EQ(Code(second), 409) << second.dump();
    const Json stored = Json::parse(*mServer.PlayerRecordJson("device-create-twice"));
    EXPECT_EQ(stored["CharLevel"], 8);
    EXPECT_EQ(stored["GoldStr"], "900");

    // A record past its cap is refused whole; below it is kept.
    const std::string big(1024u * 1024u + 1u, 'k');
    EXPECT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 8}, {"KV", big}})), 413);
    EXPECT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 8}, {"KV", std::string(600000, 'k')}})), 200);
    EXPECT_EQ(Code(a.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 8}, {"SignTableData", std::string(600000, 's')}})), 413);
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-create-twice"))["GoldStr"], "900");
}

TEST_F(GameServerTest, SlowAndIdleConnectionsDoNotStopOtherClients)
{
    // The header time is out of reach here: the slow one that trickles is still open at the end,
    // however long the requests beside it take.
    server::GameServer::Options options;
    options.headerTime = std::chrono::milliseconds(120000);
    mServer.Stop();
    ASSERT_TRUE(StartServer(options)) << mServer.LastError();
    // Hundreds of connections that never finish their headers, or send nothing at all.
    std::vector<RawConnection> held;
    // From five other addresses: each holds only its share of the slots.
    for (int i = 0; i < 300; ++i) {
        held.emplace_back(mServer.port(), ("127.0.0." + std::to_string(2 + i / 60)).c_str());
        ASSERT_TRUE(held.back().ok()) << i;
        if (i % 2 == 0) {
            held.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        }
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        // Eight of them send one more header line now and then, as a slow client would.
        while (!done) {
            for (int i = 0; i < 16; i += 2) {
                held[static_cast<std::size_t>(i)].Send("X-Slow: 1\r\n");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    TestClient a = Client("device-beside-slow");
    EXPECT_EQ(Code(a.Login()), 200);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Code(a.Send("GET_SERVER_TIME")), 200) << i;
    }
    // A new connection per request as well.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Code(Client("device-beside-slow-" + std::to_string(i)).Login()), 200) << i;
    }
    done = true;
    trickle.join();
    // The slow ones finish their request in the end and are answered.
    EXPECT_TRUE(held[0].Send("Content-Length: 2\r\n\r\n{}"));
    EXPECT_NE(held[0].ReadReply().find("\"code\":400"), std::string::npos);
}

TEST_F(GameServerTest, ABurstOfConnectionsIsServedAndKeptAliveConnectionsServeOn)
{
    // Connects started all at once wait in the listen queue, none is reset: as many as one
    // address may hold (a 128th of the slots).
    constexpr int kBurst = 4000 / 128;
    std::vector<RawConnection> burst = RawConnection::ConnectAtOnce(mServer.port(), kBurst);
    const std::string get = "GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (auto& connection : burst) {
        ASSERT_TRUE(connection.ok());
        ASSERT_TRUE(connection.Send(get));
    }
    int served = 0;
    for (auto& connection : burst) {
        served += connection.ReadReply().rfind("HTTP/1.1 200", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(served, kBurst);

    // One connection, many requests in a row (from another address: the burst holds its share).
    RawConnection one(mServer.port(), "127.0.0.2");
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(one.Send(get)) << i;
        const std::string reply = one.ReadReply();
        ASSERT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << i << ": " << reply.substr(0, 80);
        EXPECT_NE(reply.find("enableRoulette"), std::string::npos);
    }
}

TEST_F(GameServerTest, BodiesOverTheCapAreRefusedWhateverTheirEncoding)
{
    // A declared length over the cap is answered before any of the body is sent.
    RawConnection declared(mServer.port());
    ASSERT_TRUE(
        declared.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                      "Content-Length: 20000000\r\n\r\n"));
    const std::string early = declared.ReadReply();
    EXPECT_EQ(early.rfind("HTTP/1.1 413", 0), 0u) << early.substr(0, 80);
    EXPECT_NE(early.find("\"code\":413"), std::string::npos);

    // A chunked body of 20 MB: the peer stops reading at the cap and drops the connection.
    RawConnection chunked(mServer.port());
    ASSERT_TRUE(
        chunked.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string piece(64 * 1024, ' ');
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
    const std::string chunk = std::string(size) + piece + "\r\n";
    std::size_t sent = 0;
    bool refused = false;
    while (sent < 20u * 1000u * 1000u) {
        if (!chunked.Send(chunk)) {
            refused = true;
            break;
        }
        sent += piece.size();
    }
    if (!refused) {
        // Everything fitted in the socket buffers: the end of the body finds the connection closed.
        refused = !chunked.Send("0\r\n\r\n") || chunked.ClosedByPeer();
    }
    EXPECT_TRUE(refused) << "sent " << sent << " bytes";
    EXPECT_EQ(chunked.ReadReply(std::chrono::milliseconds(200)).find("HTTP/1.1 200"), std::string::npos);

    // A small signed body sent chunked is served like any other.
    TestClient a = Client("device-chunked");
    const std::string login = a.Sign("LOGIN");
    RawConnection small(mServer.port());
    char head[32];
    std::snprintf(head, sizeof(head), "%zx\r\n", login.size());
    ASSERT_TRUE(
        small.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n" +
                   std::string(head) + login + "\r\n0\r\n\r\n"));
    const std::string reply = small.ReadReply();
    EXPECT_NE(reply.find("\"code\":200"), std::string::npos) << reply.substr(0, 200);
    EXPECT_EQ(Code(Client("device-after-big").Login()), 200);
}

// The game sends one save twice at once (the pause's and the focus loss's): with one event thread
// both copies meet on it, and the copy that waits for the first's reply must not hold the thread
// the first's reply is made on.
TEST(GameServerStart, TwoCopiesOfOneSaveAtOnceOnOneEventThreadAreBothAnswered)
{
    server::GameServer peer;
    server::GameServer::Options options;
    options.signKey = servertest::kTestKey;
    options.threads = 1;
    ASSERT_TRUE(peer.Start(options)) << peer.LastError();
    TestClient player(peer.port(), "/server/", "device-twice");
    ASSERT_EQ(player.Login()["code"], 200);
    ASSERT_EQ(player.Send("CREATE", SampleRecord())["code"], 200);
    int unanswered = 0;
    for (int round = 0; round < 40 && unanswered == 0; ++round) {
        const std::string body = player.Sign("UPLOAD", {{"Uid", 0}, {"GoldStr", std::to_string(1000 + round)}});
        std::array<int, 2> status{};
        std::array<std::thread, 2> copies;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            copies[i] = std::thread([&, i] {
                TestClient copy(peer.port(), "/server/", "device-twice");
                copy.SetTimeout(std::chrono::seconds(10));
                status[i] = copy.PostRaw(body).first;
            });
        }
        for (std::thread& copy : copies) copy.join();
        for (const int s : status) unanswered += s == 200 ? 0 : 1;
    }
    ASSERT_EQ(unanswered, 0) << "a copy of a save got no reply within 10 s";
    peer.Stop();
}
