// The desktop game against the local server, as ./play runs them: tools/with-server.sh starts the
// server on a free port, the game starts headless on a fresh data folder, logs in, enters the hall
// and quits. Afterwards the server holds the player's record and the game has saved its own.

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e_Shell.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    long long uid = 0;
    std::string record;
};

std::vector<Row> Players(const fs::path& db)
{
    std::vector<Row> rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT uid, record FROM players ORDER BY uid", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back(
                {sqlite3_column_int64(statement, 0), reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))});
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return rows;
}

using e2etest::Quote;

/// Runs the game once through the server script; gives its exit status and output.
int RunGame(const fs::path& root, std::string& output)
{
    const fs::path log = root / "run.log";
    const std::string command = "LUMO_SERVER_BIN=" + Quote(buildpaths::ServerBinary().string()) +
                                " LUMO_SERVER_DATA=" + Quote((root / "server").string()) + " " +
                                Quote(buildpaths::Source("tools/with-server.sh").string()) + " " +
                                Quote(buildpaths::GameBinary().string()) +
                                " --headless --exit-in-hall --max-seconds 120 --data " + Quote((root / "game").string());
    return e2etest::RunLogged(command, log, output);
}

class LoginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("lumo-e2e-login-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        // The script must not find an address from the environment that runs the tests.
        ::unsetenv("LUMO_SERVERURL_DIS_BELVANE");
    }
    void TearDown() override { fs::remove_all(mRoot); }

    fs::path mRoot;
};

TEST_F(LoginEndToEnd, FirstStartCreatesTheServerCopyAndTheSecondKeepsIt)
{
    std::string output;
    ASSERT_EQ(RunGame(mRoot, output), 0) << output;
    EXPECT_NE(output.find("entered the hall after"), std::string::npos) << output;
    EXPECT_NE(output.find("game server on 127.0.0.1:"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(mRoot / "game" / "player.data")) << output;

    auto players = Players(mRoot / "server" / "server.db");
    ASSERT_EQ(players.size(), 1u) << output;
    const auto record = nlohmann::ordered_json::parse(players[0].record, nullptr, false);
    ASSERT_TRUE(record.is_object()) << players[0].record;
    EXPECT_TRUE(record.contains("CharLevel")) << players[0].record;
    EXPECT_EQ(record.value("Uid", 0LL), players[0].uid);
    EXPECT_EQ(record.value("GoldStr", std::string()), "10000");

    // Same device, same data folder: the player logs in to the same server record.
    ASSERT_EQ(RunGame(mRoot, output), 0) << output;
    players = Players(mRoot / "server" / "server.db");
    ASSERT_EQ(players.size(), 1u) << output;
    EXPECT_EQ(nlohmann::ordered_json::parse(players[0].record).value("Uid", 0LL), players[0].uid);
}

}  // namespace
