// The desktop game and the local server over several starts on one device, when the save file
// cannot be read: a corrupt save played offline and then taken online, and a missing save key.
// The server's record of the player must come through both untouched.

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using e2etest::Quote;
using e2etest::ReadBytes;

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class SaveRecoveryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("lumo-e2e-save-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        ::unsetenv("LUMO_SERVERURL_DIS_BELVANE");
        ::unsetenv("LUMO_STORAGEKEY");
    }
    void TearDown() override { fs::remove_all(mRoot); }

    /// One start of the game, headless until the hall; `env` adds variables; `online` runs the
    /// server beside it, otherwise the server address leads nowhere. Verbose: the checks read the
    /// record judge's debug lines.
    int Run(bool online, const std::string& env, std::string& output)
    {
        const fs::path log = mRoot / "run.log";
        std::string command = env + " LUMO_SERVER_BIN=" + Quote(buildpaths::ServerBinary().string()) +
                              " LUMO_SERVER_DATA=" + Quote((mRoot / "server").string());
        if (!online) command += " LUMO_SERVERURL_DIS_BELVANE=http://127.0.0.1:1/server/";
        command += " " + Quote(buildpaths::Source("tools/with-server.sh").string()) + " " +
                   Quote(buildpaths::GameBinary().string()) +
                   " --headless --exit-in-hall --verbose --max-seconds 120 --data " + Quote(Game().string());
        return e2etest::RunLogged(command, log, output);
    }

    fs::path Game() const { return mRoot / "game"; }

    /// Runs one statement on the server's database (the server is stopped between starts).
    void Sql(const std::string& statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((mRoot / "server" / "server.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    /// The one player's stored record.
    Json ServerRecord()
    {
        sqlite3* db = nullptr;
        Json record;
        int rows = 0;
        if (sqlite3_open_v2((mRoot / "server" / "server.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT record FROM players", -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    ++rows;
                    record = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), nullptr, false);
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        EXPECT_EQ(rows, 1);
        return record;
    }

    /// First start online, then the server's record is given a name, gold and a key of its own.
    void FirstStartAndPlayOnTheServer()
    {
        std::string output;
        ASSERT_EQ(Run(true, "", output), 0) << output;
        ASSERT_TRUE(ServerRecord().contains("CharLevel")) << output;
        Sql("UPDATE players SET name = 'Hero', record = json_set(record, '$.CharName', 'Hero', '$.GoldStr', "
            "'64000', '$.KV', '{\"E2E\":\"1\"}')");
        ExpectServerRecordKept();
    }

    void ExpectServerRecordKept()
    {
        const Json record = ServerRecord();
        EXPECT_EQ(record.value("CharName", ""), "Hero") << record.dump();
        EXPECT_EQ(record.value("GoldStr", ""), "64000") << record.dump();
        // The server's own key survives; the game may add its counters beside it.
        EXPECT_EQ(record.value("KV", "").rfind(R"({"E2E":"1")", 0), 0u) << record.dump();
    }

    fs::path mRoot;
};

TEST_F(SaveRecoveryEndToEnd, ACorruptSavePlayedOfflineNeverReplacesTheServerRecord)
{
    FirstStartAndPlayOnTheServer();
    std::ofstream(Game() / "player.data", std::ios::binary | std::ios::trunc) << "{\"PlayerDa";

    std::string output;
    ASSERT_EQ(Run(false, "", output), 0) << output;
    EXPECT_EQ(ReadBytes(Game() / "player.data.bad"), "{\"PlayerDa") << "the unreadable save is kept";
    EXPECT_TRUE(fs::exists(Game() / "player.data")) << "the offline run saved its fresh record";

    ASSERT_EQ(Run(true, "", output), 0) << output;
    ExpectServerRecordKept();
    EXPECT_NE(output.find("fresh local record"), std::string::npos) << output;

    // And a later start plays the server's record as an ordinary one. On a loaded machine the
    // headless login wait can end before the reply; the record then stays fresh for one more start.
    bool ordinary = false;
    for (int start = 0; start < 4 && !ordinary; ++start) {
        ASSERT_EQ(Run(true, "", output), 0) << output;
        ExpectServerRecordKept();
        ordinary = output.find("fresh local record") == std::string::npos;
    }
    EXPECT_TRUE(ordinary) << output;
}

TEST_F(SaveRecoveryEndToEnd, AMissingSaveKeyLeavesTheSaveAndTheServerRecordAlone)
{
    FirstStartAndPlayOnTheServer();
    const std::string save = ReadBytes(Game() / "player.data");
    ASSERT_FALSE(save.empty());

    std::string output;
    ASSERT_EQ(Run(true, "LUMO_STORAGEKEY=", output), 0) << output;
    EXPECT_TRUE(ReadBytes(Game() / "player.data") == save) << "neither moved aside nor overwritten";
    EXPECT_FALSE(fs::exists(Game() / "player.data.bad"));
    EXPECT_EQ(Count(output, "save-file key setting"), 1) << "one configuration error for the run\n" << output;
    ExpectServerRecordKept();

    // With the key back the old save reads as before.
    ASSERT_EQ(Run(true, "", output), 0) << output;
    EXPECT_FALSE(fs::exists(Game() / "player.data.bad")) << output;
    EXPECT_EQ(output.find("save-file key"), std::string::npos) << output;
}

}  // namespace
