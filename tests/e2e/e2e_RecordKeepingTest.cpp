// The played record over several starts on one device when something outside it changes: the
// server lost its data, the save key is wrong for a run, one save file is damaged. The player's
// progress must come through each.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "activities/task/PlayerTaskProxy.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/NetSender.h"
#include "data/net/ServerDef.h"
#include "data/player/BagItemText.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/util/NativeUtil.h"
#include "framework/util/StorageUtil.h"
#include "engine/core/Application.h"
#include "framework/services/Log.h"
#include "server/GameServer.h"
#include "server/ServerStore.h"
#include "tests/support/LocalServer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Names in the folder that the game made beside a save (".bad", ".uid-").
std::string AsideFiles(const fs::path& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".bad") != std::string::npos || name.find(".uid-") != std::string::npos) names += name + " ";
    }
    return names;
}

/// A server that answers LOGIN with one text and every other command with a plain success, and
/// keeps the commands that reach it.
class StandInServer {
public:
    explicit StandInServer(std::string login) : mLogin(std::move(login))
    {
        mLocal.http.Post("/server/", [this](const httplib::Request& req, httplib::Response& res) {
            const Json envelope = Json::parse(req.body, nullptr, false);
            const std::string op = envelope.is_object() ? envelope.value("op", std::string()) : std::string();
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mOps.push_back(op);
            }
            res.set_content(op == "LOGIN" ? mLogin : std::string(R"({"code":200,"msg":"ok","data":{}})"),
                            "application/json");
        });
        mLocal.Listen();
    }
    /// Points the game's server link at this server (after the world is made).
    void Serve() const
    {
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", mLocal.Url("/server/"));
        ServerDef::ResetForTests();
    }
    /// The commands received that write a record (CREATE, UPLOAD), joined by spaces.
    std::string Writes() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string ops;
        for (const std::string& op : mOps) {
            if (op == "CREATE" || op == "UPLOAD") ops += op + " ";
        }
        return ops;
    }

private:
    std::string mLogin;
    mutable std::mutex mMutex;
    std::vector<std::string> mOps;
    gametest::LocalServer mLocal;
};

/// A second server the device fails over to: it gives the device `uid`, keeps what CREATE and
/// UPLOAD send as its record of it and answers LOGIN with that record, as a small peer would.
class FailoverServer {
public:
    explicit FailoverServer(uint32_t uid) : mUid(uid)
    {
        mLocal.http.Post("/server/", [this](const httplib::Request& req, httplib::Response& res) {
            const Json envelope = Json::parse(req.body, nullptr, false);
            const std::string op = envelope.is_object() ? envelope.value("op", std::string()) : std::string();
            Json data = envelope.is_object() && envelope.contains("data") ? envelope["data"] : Json::object();
            for (const char* key : {"token", "session", "idfa", "gaid"}) data.erase(key);
            std::lock_guard<std::mutex> lock(mMutex);
            Json reply = {{"code", 200}, {"msg", "ok"}, {"data", Json::object()}};
            if (op == "LOGIN") {
                reply["data"] = mRecord;
                reply["data"]["uid"] = mUid;
            } else if (op == "CREATE" && mRecord.empty()) {
                mRecord = data;
            } else if (op == "UPLOAD" && !mRecord.empty()) {
                for (const auto& [key, value] : data.items()) mRecord[key] = value;
            }
            if (!mRecord.empty()) mRecord["Uid"] = mUid;
            res.set_content(reply.dump(), "application/json");
        });
        mLocal.Listen();
    }
    void Serve() const
    {
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", mLocal.Url("/server/"));
        ServerDef::ResetForTests();
    }
    Json Record() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRecord;
    }

private:
    uint32_t mUid;
    mutable std::mutex mMutex;
    Json mRecord = Json::object();
    gametest::LocalServer mLocal;
};

/// Passes the game's requests on to a server, holding the answer to the first LOGIN until
/// released; it points the game's server link at itself.
class HeldRelay {
public:
    explicit HeldRelay(const std::string& target)
    {
        // "http://127.0.0.1:<port>/server/"
        const size_t hostAt = target.find("://") + 3;
        const size_t pathAt = target.find('/', hostAt);
        mBase = target.substr(0, pathAt);
        mPath = target.substr(pathAt);
        mLocal.http.Post(mPath, [this](const httplib::Request& req, httplib::Response& res) {
            if (req.body.find("\"op\":\"LOGIN\"") != std::string::npos) {
                std::unique_lock<std::mutex> lock(mMutex);
                mReleasedChange.wait(lock, [this] { return mReleased; });
            }
            httplib::Client client(mBase);
            const auto answer = client.Post(mPath, req.body, "application/json");
            if (!answer) {
                res.status = 502;
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, "application/json");
        });
        mLocal.Listen();
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", mLocal.Url(mPath));
        ServerDef::ResetForTests();
    }
    ~HeldRelay() { Release(); }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mReleasedChange.notify_all();
    }

private:
    std::string mBase, mPath;
    std::mutex mMutex;
    std::condition_variable mReleasedChange;
    bool mReleased = false;
    gametest::LocalServer mLocal;
};

/// The warnings and errors the game logs while it lives.
class WarningLog {
public:
    WarningLog()
    {
        Log::SetSink([this](LogType kind, const std::string& line, const engine::Object*) {
            if (kind != LogType::Warning && kind != LogType::Error) return;
            std::lock_guard<std::mutex> lock(mMutex);
            mText += line + "\n";
        });
    }
    ~WarningLog() { Log::SetSink(nullptr); }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }

private:
    mutable std::mutex mMutex;
    std::string mText;
};

/// A bag of every slot unlocked and holding a gun, the best one of level 7.
std::string FullBag()
{
    std::vector<BagItemText> bag(12);
    for (size_t i = 0; i < bag.size(); ++i) {
        bag[i].Index = static_cast<uint32_t>(i);
        bag[i].IsUnlock = true;
        bag[i].SetGunId(static_cast<uint32_t>(7 - i % 7));
        bag[i].BirthTime = 1710000000.0;
    }
    return LogicUtil::BagItemsToString(bag);
}

class RecordKeepingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mName = "keep-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    gametest::WorldOptions Options(bool peer) const
    {
        gametest::WorldOptions options = peer ? gametest::WorldOptions() : gametest::WithoutPeer();
        options.dataName = mName;
        return options;
    }
    fs::path Folder() const { return fs::temp_directory_path() / "lumo-world" / mName; }

    /// A first start that plays: the guide done up to step 10 and 777,777 gold, then the quit.
    uint32_t PlayFirstStart(bool peer)
    {
        gametest::GameWorld world(Options(peer));
        EXPECT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        Rec().GuideStep = 5;
        PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
        base.AddGold(engine::Decimal(777777) - base.RealGold(), false);
        EXPECT_TRUE(world.RunSeconds(1.0));
        return Rec().Uid;
    }

    /// A first start online with the player's own server, past the guide to stage 3, then the
    /// quit; uid gets the uid it was given.
    void PlayToStage3Online(uint32_t& uid)
    {
        gametest::GameWorld world(Options(true));
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        Rec().GuideStep = 5;
        Rec().Stage = 3;
        ASSERT_TRUE(world.RunSeconds(1.0));
        uid = Rec().Uid;
    }

    /// The player record of the save in the folder (a world must exist: it sets the save key).
    static Json SavedRecord()
    {
        const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
        if (read.status != StorageReadStatus::Ok) return Json();
        const Json doc = Json::parse(read.text, nullptr, false);
        return doc.is_object() && doc.contains("PlayerData") ? doc["PlayerData"] : Json();
    }

    /// Changes fields of the save in the folder as a played record holds them.
    static void EditSave(const Json& fields)
    {
        const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
        ASSERT_EQ(read.status, StorageReadStatus::Ok);
        Json doc = Json::parse(read.text, nullptr, false);
        ASSERT_TRUE(doc.is_object() && doc.contains("PlayerData")) << read.text;
        for (const auto& [key, value] : fields.items()) doc["PlayerData"][key] = value;
        ASSERT_TRUE(StorageUtil::Save(ClientDataManager::FileName, doc.dump(2)));
    }

    /// The server's stored record of the one player (the peer is down between starts).
    Json ServerRecord() const
    {
        sqlite3* db = nullptr;
        Json record;
        if (sqlite3_open_v2((Folder() / "server.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT record FROM players", -1, &row, nullptr) == SQLITE_OK &&
                sqlite3_step(row) == SQLITE_ROW) {
                record = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), nullptr, false);
            }
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return record;
    }

    /// Runs SQL on the server's database (the peer is down between starts).
    void ServerSql(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((Folder() / "server.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    /// Changes the server's stored record as SQL says (json_set of "record").
    void EditServerRecord(const std::string& set) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((Folder() / "server.db").c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE players SET record = json_set(record, " + set + ")";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::string mName;
};

TEST_F(RecordKeepingTest, TheLifetimeCountsNeverGoBackOverStartsOrOnTheServer)
{
    // First start: diamonds and gold earned, then the quit creates or uploads the server's copy.
    {
        gametest::GameWorld world(Options(true));
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        GameDB::Instance().PlayerBaseProxy->AddDiamond(87, false);
        ASSERT_TRUE(world.RunSeconds(1.0));
    }
    ASSERT_EQ(ServerRecord().value("TotalGem", 0u), 87u) << ServerRecord().dump();

    // Second start: more of both; the quit's upload brings them to the server.
    std::string totalGold;
    {
        gametest::GameWorld world(Options(true));
        ASSERT_TRUE(world.BootToHall());
        GameDB::Instance().PlayerBaseProxy->AddDiamond(38, false);
        GameDB::Instance().PlayerBaseProxy->AddGold(engine::Decimal(5000), false);
        ASSERT_TRUE(world.RunSeconds(1.0));
        ASSERT_EQ(Rec().TotalGem, 125u);
        totalGold = Rec().TotalGoldStr;
    }
    EXPECT_EQ(ServerRecord().value("TotalGem", 0u), 125u) << "the server's copy of the diamonds ever gained";
    EXPECT_EQ(ServerRecord().value("TotalGoldStr", ""), totalGold);

    // The server's copy holds a level-up whose save a kill lost, beside the counts as a server
    // that took them only at the create kept them: the login takes that copy for the device's.
    EditServerRecord("'$.CharLevel', 2, '$.CharExpStr', '20', '$.TotalGem', 87, '$.TotalGoldStr', '0'");
    {
        gametest::GameWorld world(Options(true));
        ASSERT_TRUE(world.BootToHall());
        ASSERT_EQ(Rec().CharLevel, 2u) << "the server's copy was taken";
        EXPECT_EQ(Rec().TotalGem, 125u) << "the larger of the two copies";
        EXPECT_EQ(Rec().TotalGoldStr, totalGold);
        // Today's diamond task counts what today brought, not less.
        EXPECT_EQ(GameDB::Instance().PlayerTaskProxy->GetDailyDiamond(), 125u);
        ASSERT_TRUE(world.RunSeconds(1.0));
    }
    EXPECT_EQ(ServerRecord().value("TotalGem", 0u), 125u);
    EXPECT_EQ(ServerRecord().value("TotalGoldStr", ""), totalGold);
}

TEST_F(RecordKeepingTest, AServerThatLostItsDataGetsThePlayedRecordUnderItsNewUid)
{
    const uint32_t firstUid = PlayFirstStart(true);
    ASSERT_NE(firstUid, 0u);
    // The server's database is gone (a reset or a restore from before the player came), and
    // someone else has been given a uid since, so this device gets another one.
    for (const char* file : {"server.db", "server.db-wal", "server.db-shm"}) fs::remove(Folder() / file);
    {
        server::ServerStore store;
        ASSERT_TRUE(store.Open((Folder() / "server.db").string()));
        bool created = false;
        ASSERT_TRUE(store.LoginDevice("someone-else", 1, created).has_value());
    }

    gametest::GameWorld world(Options(true));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_GE(std::stod(Rec().GoldStr), 777777.0) << "gold " << Rec().GoldStr;
    EXPECT_EQ(Rec().GuideStep, 5);
    EXPECT_NE(Rec().Uid, firstUid);
    EXPECT_EQ(AsideFiles(Folder()), "") << "nothing set aside";
    world.RunSeconds(1.0);
    world.host().Quit();
    const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
    ASSERT_TRUE(stored.has_value()) << "the record was created on the server";
    const Json record = Json::parse(*stored);
    EXPECT_EQ(record.value("Uid", 0u), Rec().Uid);
    EXPECT_EQ(record.value("GuideStep", 0), 5);
    EXPECT_GE(std::stod(record.value("GoldStr", "0")), 777777.0) << record.value("GoldStr", "");
}

TEST_F(RecordKeepingTest, AServerCopyLackingFieldsLeavesThePlayedRecordAsItIs)
{
    const uint32_t uid = PlayFirstStart(true);
    ASSERT_NE(uid, 0u);
    const std::string bag = FullBag();
    const Json played = {{"CharExpStr", "600"}, {"CharLevel", 6},     {"Stage", 3},
                         {"Gem", 41},           {"MyGunMaxLevel", 7}, {"BagItemsStr", bag}};
    // The server now answers the device with a copy of a higher level and nothing else: a fault
    // of the server's storage or of a proxy on the way.
    const std::string u = std::to_string(uid);
    StandInServer server(R"({"code":200,"msg":"ok","data":{"uid":)" + u + R"(,"Uid":)" + u + R"(,"CharLevel":7}})");
    {
        gametest::GameWorld world(Options(false));
        EditSave(played);
        server.Serve();
        WarningLog warnings;
        ASSERT_TRUE(world.BootToHall());
        ASSERT_TRUE(world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 100000,
                                   "the LOGIN reply"));
        ASSERT_TRUE(world.RunSeconds(2.0));
        EXPECT_EQ(Rec().Uid, uid);
        EXPECT_EQ(Rec().CharLevel, 6u);
        EXPECT_EQ(Rec().Stage, 3u);
        EXPECT_EQ(Rec().Gem, 41u);
        EXPECT_EQ(Rec().MyGunMaxLevel, 7u);
        EXPECT_GE(std::stod(Rec().GoldStr), 777777.0) << Rec().GoldStr;
        EXPECT_EQ(Rec().GuideStep, 5);
        EXPECT_EQ(AsideFiles(Folder()), "") << "nothing set aside";
        const std::string told = warnings.Text();
        EXPECT_NE(told.find("lacks"), std::string::npos) << told;
        EXPECT_NE(told.find("CharName"), std::string::npos) << "the warning names what is missing: " << told;
        world.host().Quit();
        world.RunFrames(1);
        // The quit's save holds the played record, for the next start.
        const Json saved = SavedRecord();
        for (const auto& [key, value] : played.items()) EXPECT_EQ(saved[key], value) << key;
    }
    EXPECT_EQ(server.Writes(), "") << "the damaged copy is neither replaced nor patched";
}

TEST_F(RecordKeepingTest, ADeviceWithoutASaveStartsFreshOverADamagedCopyAndTakesTheSoundOneLater)
{
    const uint32_t uid = PlayFirstStart(true);
    ASSERT_NE(uid, 0u);
    // The device lost its saves (a reinstall), and its one start meets the damaged copy.
    fs::remove(Folder() / "player.data");
    fs::remove(Folder() / "playerLocal.data");
    const std::string u = std::to_string(uid);
    StandInServer server(R"({"code":200,"msg":"ok","data":{"uid":)" + u + R"(,"Uid":)" + u + R"(,"CharLevel":7}})");
    {
        gametest::GameWorld world(Options(false));
        server.Serve();
        ASSERT_TRUE(world.BootToHall());
        ASSERT_TRUE(world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 100000,
                                   "the LOGIN reply"));
        ASSERT_TRUE(world.RunSeconds(2.0));
        EXPECT_EQ(Rec().GuideStep, 1) << "a new player's record";
        EXPECT_TRUE(ClientDataManager::Instance().IsFresh) << "kept fresh for a sound copy to replace";
    }
    EXPECT_EQ(server.Writes(), "");
    EXPECT_EQ(ServerRecord().value("GuideStep", 0), 5) << "the own server's copy is untouched";

    // The own server again: its copy is taken, as for any device without a played record.
    gametest::GameWorld world(Options(true));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Rec().Uid, uid);
    EXPECT_EQ(Rec().GuideStep, 5);
    EXPECT_GE(std::stod(Rec().GoldStr), 777777.0) << Rec().GoldStr;
}

TEST_F(RecordKeepingTest, ALateAnswerWithAnotherPlayersRecordJoinsNothingToIt)
{
    const uint32_t uid = PlayFirstStart(true);
    ASSERT_NE(uid, 0u);
    // The server now gives this device another player's played record (its devices restored from
    // elsewhere): a new row under the next uid, the device's own row moved off it.
    const std::string own = std::to_string(uid), other = std::to_string(uid + 1);
    ServerSql("INSERT INTO players (uid, device, record, name, ctime) SELECT " + other +
              ", 'pending', json_set(record, '$.Uid', " + other +
              ", '$.Stage', 9, '$.GoldStr', '5'), name, ctime FROM players WHERE uid = " + own +
              "; UPDATE players SET device = 'moved-away-' || device WHERE uid = " + own +
              "; UPDATE players SET device = substr((SELECT device FROM players WHERE uid = " + own +
              "), 12) WHERE uid = " + other);
    // Its answer comes once the hall is open.
    {
        gametest::WorldOptions options = Options(true);
        options.settleRequests = false;
        gametest::GameWorld world(options);
        HeldRelay relay(world.peer()->ApiUrl());
        ASSERT_TRUE(world.BootToHall());
        relay.Release();
        ASSERT_TRUE(world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 100000,
                                   "the LOGIN reply"));
        ASSERT_TRUE(world.RunSeconds(1.0));
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(60));
        EXPECT_EQ(Rec().Uid, uid);
        EXPECT_GE(std::stod(Rec().GoldStr), 777777.0) << Rec().GoldStr;
        world.host().Quit();
        world.RunFrames(1);
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(60));
        const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
        ASSERT_TRUE(stored.has_value());
        const Json record = Json::parse(*stored);
        EXPECT_EQ(record.value("Uid", 0u), uid + 1);
        EXPECT_EQ(record.value("Stage", 0u), 9u);
        EXPECT_EQ(record.value("GoldStr", ""), "5") << "the other player's record got this one's gold";
    }
    // The next start answered in time keeps the played record aside and takes the other one.
    gametest::GameWorld world(Options(true));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Rec().Uid, uid + 1);
    EXPECT_EQ(Rec().Stage, 9u);
    EXPECT_EQ(AsideFiles(Folder()), "player.data.uid-" + std::to_string(uid) + " ");
}

TEST_F(RecordKeepingTest, AUidGotFromAServerWithoutTheRecordGivesWayToTheOwnRecordsUid)
{
    // The own server's answer comes before the start-up has read the resources, or once the hall
    // is open (a slow network).
    const std::string name = mName;
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "the answer after the resources" : "the answer before the resources");
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        mName = name + (late ? "-late" : "");
        // Online with the player's own server: stage 3 there.
        uint32_t uid = 0;
        PlayToStage3Online(uid);
        if (HasFatalFailure()) return;
        ASSERT_NE(uid, 0u);
        ASSERT_EQ(ServerRecord().value("Stage", 0u), 3u) << ServerRecord().dump();
        // Offline: stage 4 and more gold.
        {
            gametest::GameWorld world(Options(false));
            ASSERT_TRUE(world.BootToHall());
            Rec().Stage = 4;
            GameDB::Instance().PlayerBaseProxy->AddGold(engine::Decimal(33333), false);
            ASSERT_TRUE(world.RunSeconds(1.0));
        }
        // One start meets a server that holds no record for the device (a failover to an empty
        // copy, a backup restored from before the player came): the record goes on under its uid.
        const uint32_t otherUid = uid == 99999u ? 99998u : 99999u;
        StandInServer empty(R"({"code":200,"msg":"ok","data":{"uid":)" + std::to_string(otherUid) + "}}");
        std::string totalGold;
        {
            gametest::GameWorld world(Options(false));
            empty.Serve();
            ASSERT_TRUE(world.BootToHall());
            ASSERT_TRUE(world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; },
                                       100000, "the LOGIN reply"));
            ASSERT_TRUE(world.RunSeconds(1.0));
            EXPECT_EQ(Rec().Uid, otherUid);
            world.host().Quit();
            world.RunFrames(1);
            totalGold = SavedRecord().value("TotalGoldStr", std::string());
        }
        ASSERT_GT(std::stod(totalGold), std::stod(ServerRecord().value("TotalGoldStr", "0"))) << totalGold;

        // The own server again: its copy is the device's own record, older than the played one.
        gametest::WorldOptions options = Options(true);
        options.settleRequests = !late;  // a held answer must not hold the frames
        gametest::GameWorld world(options);
        std::unique_ptr<HeldRelay> relay;
        if (late) relay = std::make_unique<HeldRelay>(world.peer()->ApiUrl());
        ASSERT_TRUE(world.BootToHall());
        if (relay) {
            ASSERT_NE(NetSender::LoginState, NetSender::SenderLoginState::LoginSuccess) << "the answer is held";
            relay->Release();
        }
        ASSERT_TRUE(world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 100000,
                                   "the LOGIN reply"));
        ASSERT_TRUE(world.RunSeconds(1.0));
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(60));
        world.RunFrames(2);
        EXPECT_EQ(Rec().Uid, uid) << "the uid of the own record again";
        EXPECT_EQ(Rec().Stage, 4u) << "the played progress";
        EXPECT_GE(std::stod(Rec().TotalGoldStr), std::stod(totalGold)) << Rec().TotalGoldStr;
        EXPECT_EQ(Rec().GuideStep, 5);
        EXPECT_EQ(AsideFiles(Folder()), "") << "nothing set aside";
        world.host().Quit();
        world.RunFrames(1);
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(60));
        const Json saved = SavedRecord();
        EXPECT_EQ(saved.value("Uid", 0u), uid);
        EXPECT_EQ(saved.value("Stage", 0u), 4u);
        const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
        ASSERT_TRUE(stored.has_value());
        const Json record = Json::parse(*stored);
        EXPECT_EQ(record.value("Uid", 0u), uid);
        EXPECT_EQ(record.value("Stage", 0u), 4u) << "the played progress reached the server";
        EXPECT_GE(std::stod(record.value("TotalGoldStr", "0")), std::stod(totalGold)) << record.value("TotalGoldStr", "");
    }
}

TEST_F(RecordKeepingTest, ARecordGoingBetweenTwoServersKeepsItsProgressOnEach)
{
    auto loggedIn = [](gametest::GameWorld& world) {
        return world.RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 100000,
                              "the LOGIN reply");
    };
    uint32_t uid = 0;
    PlayToStage3Online(uid);
    if (HasFatalFailure()) return;
    ASSERT_NE(uid, 0u);
    // The device fails over to a server that has no record of it yet, plays there and comes back.
    const uint32_t otherUid = uid == 99999u ? 99998u : 99999u;
    FailoverServer failover(otherUid);
    for (const uint32_t stage : {4u, 5u, 6u, 7u}) {
        const bool onFailover = stage % 2 == 0;
        SCOPED_TRACE(std::string(onFailover ? "on the failover server, " : "on the own server, ") + "to stage " +
                     std::to_string(stage));
        gametest::GameWorld world(Options(!onFailover));
        if (onFailover) failover.Serve();
        ASSERT_TRUE(world.BootToHall());
        ASSERT_TRUE(loggedIn(world));
        EXPECT_EQ(Rec().Uid, onFailover ? otherUid : uid);
        EXPECT_EQ(Rec().Stage, stage - 1) << "the progress played on the other server";
        EXPECT_EQ(AsideFiles(Folder()), "") << "nothing set aside";
        Rec().Stage = stage;
        ASSERT_TRUE(world.RunSeconds(1.0));
        world.host().Quit();
        world.RunFrames(1);
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(60));
        if (onFailover) {
            EXPECT_EQ(failover.Record().value("Stage", 0u), stage) << failover.Record().dump();
        } else {
            const auto stored = world.peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(Json::parse(*stored).value("Stage", 0u), stage);
        }
    }
}

TEST_F(RecordKeepingTest, AWrongSaveKeyMovesAndWritesNothingAndTheRightOneFindsTheProgress)
{
    PlayFirstStart(false);
    const std::string player = Bytes(Folder() / "player.data");
    const std::string local = Bytes(Folder() / "playerLocal.data");
    ASSERT_FALSE(player.empty());
    {
        gametest::GameWorld world(Options(false));
        engine::Settings::Global().Set("StorageKey", "abcde");  // well-formed, but not the saves' key
        ASSERT_TRUE(world.BootToHall());
        EXPECT_EQ(Rec().GuideStep, 1) << "the run plays on a new record";
        ASSERT_TRUE(world.RunSeconds(40.0));  // a periodic save's time
        world.host().Quit();
        EXPECT_EQ(Bytes(Folder() / "player.data"), player) << "nothing written over the save";
        EXPECT_EQ(Bytes(Folder() / "playerLocal.data"), local);
        EXPECT_EQ(AsideFiles(Folder()), "") << "nothing moved aside";
    }
    gametest::GameWorld world(Options(false));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Rec().GuideStep, 5);
    EXPECT_GE(std::stod(Rec().GoldStr), 777777.0);
}

TEST_F(RecordKeepingTest, WithTheRightKeyADamagedSaveIsStillMovedAside)
{
    PlayFirstStart(false);
    // Only the small file is damaged: the key opens the record, so it is the right one.
    std::ofstream(Folder() / "playerLocal.data", std::ios::binary | std::ios::trunc) << "garbage";
    {
        gametest::GameWorld world(Options(false));
        ASSERT_TRUE(world.BootToHall());
        EXPECT_EQ(Rec().GuideStep, 5);
        EXPECT_EQ(AsideFiles(Folder()), "playerLocal.data.bad ");
    }
    // Both damaged: nothing opens with the key, and nothing can tell a damaged pair from a wrong
    // key; damage to both at once is the rarer, so both stay where they are.
    std::ofstream(Folder() / "player.data", std::ios::binary | std::ios::trunc) << "garbage";
    std::ofstream(Folder() / "playerLocal.data", std::ios::binary | std::ios::trunc) << "garbage";
    gametest::GameWorld world(Options(false));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Bytes(Folder() / "player.data"), "garbage");
    EXPECT_EQ(AsideFiles(Folder()), "playerLocal.data.bad ");
}

TEST_F(RecordKeepingTest, TemporariesAKillLeftAreRemovedAtTheNextStartAndTheFilesAreTheOwnersAlone)
{
    PlayFirstStart(false);
    const char* files[] = {"player.data", "playerLocal.data", "device.id", "notifications.json"};
    for (const char* file : files) {
        std::ofstream(Folder() / (std::string(file) + ".tmp"), std::ios::binary) << "half a write";
    }
    gametest::GameWorld world(Options(false));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Rec().GuideStep, 5);
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(fs::exists(Folder() / (std::string(file) + ".tmp")));
        ASSERT_TRUE(fs::exists(Folder() / file));
        EXPECT_EQ(fs::status(Folder() / file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(RecordKeepingTest, ValuesFromTheServerCopyPassOneRulePerKind)
{
    PlayFirstStart(true);
    // The server's copy as a broken or hostile server could hand it out; this device then has no
    // save of its own, so the copy is what it plays on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Folder() / "server.db").c_str(), &db), SQLITE_OK);
    const char* edit =
        "UPDATE players SET record = json_set(record, '$.GoldStr', '-99999', '$.TotalGoldStr', '1e30', "
        "'$.CharExpStr', 'NaN', '$.CharName', 'ab' || char(7) || 'cd', '$.Gem', json('18446744073709551615'), "
        "'$.GuideStep', 2147483647, '$.SupplyAutoMixSecond', 1e308, '$.SpeedUpRemainingSecond', -5.0)";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, edit, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    fs::remove(Folder() / "player.data");
    fs::remove(Folder() / "playerLocal.data");

    gametest::GameWorld world(Options(true));
    ASSERT_TRUE(world.BootToHall());
    EXPECT_EQ(Rec().GoldStr, "0");
    EXPECT_EQ(Rec().TotalGoldStr, "79228162514264337593543950335");
    EXPECT_EQ(Rec().CharExpStr, "0");
    EXPECT_EQ(Rec().CharName.rfind("\u73A9\u5BB6", 0), 0u) << "the default name: " << Rec().CharName;
    EXPECT_EQ(Rec().Gem, 999999999u);
    EXPECT_EQ(Rec().GuideStep, 5);
    EXPECT_EQ(Rec().SupplyAutoMixSecond, 86400.0);
    EXPECT_EQ(Rec().SpeedUpRemainingSecond, 0.0);
}

TEST_F(RecordKeepingTest, GoldInASaveSaturatesIntoWhatTheGameHolds)
{
    struct Case {
        const char* stored;
        const char* read;
    };
    const Case cases[] = {
        {"-99999", "0"},
        {"1e30", "79228162514264337593543950335"},
        {"99999999999999999999999999999999", "79228162514264337593543950335"},
        {"NaN", "0"},
        {"12345", "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            gametest::GameWorld world(Options(false));
            // The save as a tool or an old build might have left it, written with the game's key.
            Json record = {{"GoldStr", c.stored}, {"GuideStep", 5}, {"CharLevel", 3}};
            Json root = {{"PlayerData", record}};
            ASSERT_TRUE(StorageUtil::Save(ClientDataManager::FileName, root.dump(2)));
            ASSERT_TRUE(world.BootToHall());
            EXPECT_EQ(Rec().GoldStr, c.read);
            EXPECT_EQ(GameDB::Instance().PlayerBaseProxy->RealGold().ToString(), c.read);
        }
        fs::remove_all(Folder());
    }
}

}  // namespace
