#pragma once

// The game-server peer for the ads and analytics tests: started on a database file the test can
// read back, a logged-in session, and the stored SYSLOG rows.

#include "data/net/NetLoginLink.h"
#include "data/net/NetSender.h"
#include "tests/data/net/NetTestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sdktest {

using Json = nlohmann::ordered_json;

/// The session link of a logged-in client.
struct Link : NetLoginLink {
    std::string token;
    std::string SessionToken() const override { return token; }
    bool HasServerData() const override { return true; }
    bool IsServerCmdNotOK() const override { return false; }
    bool IsSeverLoadedInResourceLoaded() const override { return false; }
    bool IsHigherThanClient() const override { return false; }
    void LoadServerDataInBackground() override {}
};

/// One stored log: its type and its data.
struct StoredLog {
    std::string type;
    Json data;
};

/// The shared net fixture with the peer on a database file of the data folder.
class PeerFixture : public nettest::NetFixtureBase {
public:
    void StartPeerOnFile()
    {
        SetUpNet(false);
        dbFile = (dataDir / "peer.db").string();
        server::GameServer::Options options;
        options.signKey = nettest::kTestKey;
        options.dbPath = dbFile;
        options.threads = 4;
        peer = std::make_unique<server::GameServer>();
        if (!peer->Start(options)) {
            startError = peer->LastError();
            peer.reset();
            return;
        }
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", peer->ApiUrl());
        engine::Settings::Global().Set("ConfigURLRoot_Dis_Belvane", peer->ConfigRootUrl());
        NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
        NetSender::SetLoginLink(&link);
    }
    void StopPeer()
    {
        NetSender::SetLoginLink(nullptr);
        NetSender::LoginState = NetSender::SenderLoginState::NotLogin;
        TearDownNet();
    }
    void Login()
    {
        Json reply;
        bool done = false;
        NetSender::SendToServer(
            NetSender::OpName::LOGIN, [&](const Json& r) { reply = r, done = true; },
            [&](const std::string& e) { ADD_FAILURE() << e, done = true; });
        ASSERT_TRUE(nettest::PumpUntil([&] { return done; }));
        ASSERT_EQ(NetSender::CodeText(reply), "200");
        NetSender::LoginState = NetSender::SenderLoginState::LoginSuccess;
        link.token = reply["data"].value("token", "");
    }
    /// Every stored log in arrival order, after the requests in flight have landed.
    std::vector<StoredLog> Logs()
    {
        nettest::Drain();
        std::vector<StoredLog> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the peer's database";
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT log_type, data FROM logs ORDER BY id", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            StoredLog log;
            log.type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            log.data = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            out.push_back(std::move(log));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    /// The stored types, sorted: requests run on several worker threads, so arrival order varies.
    static std::vector<std::string> Types(const std::vector<StoredLog>& logs)
    {
        std::vector<std::string> types;
        for (const auto& l : logs) types.push_back(l.type);
        std::sort(types.begin(), types.end());
        return types;
    }
    static Json Of(const std::vector<StoredLog>& logs, const std::string& type)
    {
        for (const auto& l : logs) {
            if (l.type == type) return l.data;
        }
        ADD_FAILURE() << "no log " << type;
        return Json::object();
    }

    Link link;
    std::string dbFile;
};

}  // namespace sdktest
