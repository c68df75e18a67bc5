// Redirects the server link meets. A server that answers a signed request with a redirect to
// another address gets no second request from the game: the login (the device id), the record's
// creation and upload, the logs never reach the other address, and the local record keeps its uid
// and its progress. The remote configuration follows one redirect on the same host and scheme only.

#include "tests/support/GameWorld.h"

#include "NetTestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "data/net/DynConfig.h"
#include "data/net/NetSender.h"
#include "data/net/ServerDef.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/data/Decimal.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"
#include "framework/util/StorageUtil.h"

namespace {

/// A second server that would take the game's requests: it answers LOGIN as a peer that makes a
/// new player (uid 20002) and everything else with 200, and counts what reaches it.
class OtherServer {
public:
    OtherServer()
    {
        auto any = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mSeen.push_back(req.method + " " + req.path + " " + req.body.substr(0, 80));
            }
            if (req.body.find("\"op\":\"LOGIN\"") != std::string::npos) {
                res.set_content(R"({"code":200,"msg":"ok","data":{"uid":20002,"token":"other"}})", "application/json");
            } else {
                res.set_content(R"({"code":200,"msg":"ok","data":{}})", "application/json");
            }
        };
        mLocal.http.Post(".*", any);
        mLocal.http.Get(".*", any);
        mLocal.Listen();
    }
    std::string Url(const std::string& path) const { return mLocal.Url(path); }
    std::vector<std::string> Seen() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSeen;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mSeen;
    gametest::LocalServer mLocal;
};

/// Answers every request with `code` and a Location of `to` with the request's path after it.
class Redirector {
public:
    Redirector(int code, std::string to) : mCode(code), mTo(std::move(to))
    {
        auto redirect = [this](const httplib::Request& req, httplib::Response& res) {
            ++answered;
            res.status = mCode;
            res.set_header("Location", mTo + req.path);
            res.set_content("moved", "text/plain");
        };
        mLocal.http.Post(".*", redirect);
        mLocal.http.Get(".*", redirect);
        mLocal.Listen();
    }
    std::string Url(const std::string& path) const { return mLocal.Url(path); }

    std::atomic<int> answered{0};

private:
    int mCode;
    std::string mTo;
    gametest::LocalServer mLocal;
};

/// One server that answers its signed-request path with a redirect to another path of its own
/// (same scheme, host and port), where it answers LOGIN as a peer that makes a new player (uid
/// 20002) and counts what arrives.
class SelfRedirector {
public:
    SelfRedirector()
    {
        mLocal.http.Post("/server/", [this](const httplib::Request&, httplib::Response& res) {
            ++redirected;
            std::lock_guard<std::mutex> lock(mMutex);
            res.status = mCode;
            res.set_header("Location", mLocation);
            res.set_content("moved", "text/plain");
        });
        mLocal.http.Post("/moved/", [this](const httplib::Request& req, httplib::Response& res) {
            ++followed;
            if (req.body.find("\"op\":\"LOGIN\"") != std::string::npos) {
                res.set_content(R"({"code":200,"msg":"ok","data":{"uid":20002,"token":"moved"}})", "application/json");
            } else {
                res.set_content(R"({"code":200,"msg":"ok","data":{}})", "application/json");
            }
        });
        mLocal.Listen();
    }
    std::string Url(const std::string& path) const { return mLocal.Url(path); }
    void Redirect(int code, std::string location)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCode = code;
        mLocation = std::move(location);
    }

    std::atomic<int> redirected{0};
    std::atomic<int> followed{0};

private:
    std::mutex mMutex;
    int mCode = 307;
    std::string mLocation;
    gametest::LocalServer mLocal;
};

/// The remote configuration's server: /config answers `code` with the Location set by SetTarget,
/// /hop redirects to its own /cfg, /cfg is the configuration object.
class ConfigServer {
public:
    ConfigServer()
    {
        mLocal.http.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mMutex);
            res.status = mCode;
            res.set_header("Location", mTarget);
            res.set_content("moved", "text/plain");
        });
        mLocal.http.Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", Root() + "/cfg");
            res.set_content("moved", "text/plain");
        });
        mLocal.http.Get("/cfg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"disableAd":true})", "application/json");
        });
        port = mLocal.Listen();
    }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port); }
    void SetTarget(int code, std::string target)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCode = code;
        mTarget = std::move(target);
    }

    int port = 0;

private:
    std::mutex mMutex;
    int mCode = 302;
    std::string mTarget;
    gametest::LocalServer mLocal;
};

nlohmann::json SavedRecord()
{
    const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
    if (read.status != StorageReadStatus::Ok) return nullptr;
    const nlohmann::json doc = nlohmann::json::parse(read.text, nullptr, false);
    return doc.is_object() && doc.contains("PlayerData") ? doc["PlayerData"] : nlohmann::json();
}

TEST(Redirects, ASignedRequestAnsweredWithARedirectGoesNowhereElseAndTheRecordKeepsItsUid)
{
    for (const int code : {307, 308, 302}) {
        SCOPED_TRACE(code);
        const std::string folder = "net_redirect_" + std::to_string(::getpid()) + "_" + std::to_string(code);
        uint32_t uid = 0;
        std::string gold;
        {
            // A player of the real peer, with progress since its creation.
            gametest::WorldOptions options;
            options.dataName = folder;
            gametest::GameWorld world(options);
            ASSERT_TRUE(world.BootToHall());
            world.FinishFirstRunGuide();
            ASSERT_TRUE(
                world.RunUntil([] { return ClientDataManager::Instance().SimpleData->Uid != 0; }, 600, "the peer's uid"));
            GameDB::Instance().PlayerBaseProxy->AddGold(engine::Decimal(12345), false);
            uid = ClientDataManager::Instance().SimpleData->Uid;
            world.host().Quit();
            world.RunFrames(1);
            gold = SavedRecord().value("GoldStr", std::string());
            ASSERT_FALSE(gold.empty());
        }

        // Its server now sends every request on to another address.
        OtherServer other;
        Redirector redirector(code, other.Url(""));
        std::vector<std::string> warnings;
        std::mutex logMutex;
        {
            gametest::WorldOptions options = gametest::WithoutPeer();
            options.dataName = folder;
            gametest::GameWorld world(options);
            engine::Settings::Global().Set("ServerURL_Dis_Belvane", redirector.Url("/server/"));
            engine::Settings::Global().Set("ConfigURLRoot_Dis_Belvane", redirector.Url("/web/"));
            ServerDef::ResetForTests();
            Log::SetSink([&](LogType kind, const std::string& line, const engine::Object*) {
                std::lock_guard<std::mutex> lock(logMutex);
                if (kind == LogType::Warning || kind == LogType::Error) warnings.push_back(line);
            });
            ASSERT_TRUE(world.BootToHall());
            // The login's retries, the pause's and the quit's uploads and logs.
            world.RunSeconds(25.0);
            world.host().Pause();
            world.host().Resume();
            world.RunSeconds(2.0);
            world.host().Quit();
            world.RunFrames(1);
            HttpViaWebRequest::WaitIdle(std::chrono::seconds(30));
            Log::SetSink(nullptr);

            EXPECT_GE(redirector.answered.load(), 2) << "the login and its retry reached the first server";
            const std::vector<std::string> seen = other.Seen();
            EXPECT_TRUE(seen.empty()) << seen.size() << " requests reached the other server, the first: " << seen[0];
            const nlohmann::json saved = SavedRecord();
            EXPECT_EQ(saved.value("Uid", 0u), uid);
            EXPECT_EQ(ClientDataManager::Instance().SimpleData->Uid, uid);
            // The played gold is there (the hall's idle gold adds to it meanwhile).
            const std::string savedGold = saved.value("GoldStr", std::string());
            EXPECT_GE(engine::Decimal::ParseOr(savedGold, engine::Decimal()),
                      engine::Decimal::ParseOr(gold, engine::Decimal()))
                << savedGold << " against " << gold;
        }
        bool told = false;
        for (const std::string& line : warnings) told = told || line.find(std::to_string(code)) != std::string::npos;
        EXPECT_TRUE(told) << "no warning names the code " << code;
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / "lumo-world" / folder, ec);
    }
}

TEST(Redirects, ASignedRequestFollowsNoRedirectEvenToItsOwnSchemeHostAndPort)
{
    SelfRedirector server;
    struct Case {
        const char* name;
        int code;
        std::string location;
    };
    const Case cases[] = {
        {"307 to a full address", 307, server.Url("/moved/")},
        {"308 to a full address", 308, server.Url("/moved/")},
        {"307 to a path", 307, "/moved/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Redirect(c.code, c.location);
        const int redirectedBefore = server.redirected.load();
        const int followedBefore = server.followed.load();
        gametest::GameWorld world(gametest::WithoutPeer());
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", server.Url("/server/"));
        ServerDef::ResetForTests();
        ASSERT_TRUE(world.BootToHall());
        // The login and its retry.
        world.RunSeconds(12.0);
        world.host().Quit();
        world.RunFrames(1);
        HttpViaWebRequest::WaitIdle(std::chrono::seconds(30));
        EXPECT_GE(server.redirected.load() - redirectedBefore, 2) << "the login and its retry were answered";
        EXPECT_EQ(server.followed.load() - followedBefore, 0) << "signed requests went on to the redirect's address";
        EXPECT_NE(NetSender::LoginState, NetSender::SenderLoginState::LoginSuccess) << "a login through the redirect";
        EXPECT_EQ(ClientDataManager::Instance().SimpleData->Uid, 0u) << "the record took a uid from the redirect";
    }
}

class ConfigRedirects : public ::testing::Test, public nettest::NetFixtureBase {
protected:
    void SetUp() override { SetUpNet(false); }
    void TearDown() override { TearDownNet(); }
};

TEST_F(ConfigRedirects, TheConfigurationFollowsOneRedirectOnTheSameHostAndSchemeOnly)
{
    OtherServer other;
    ConfigServer config;
    const std::string port = std::to_string(config.port);
    struct Case {
        const char* name;
        std::string to;  ///< the Location of the configuration's first answer
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"the same host and scheme", config.Root() + "/cfg", true},
        {"a path on the same server", "/cfg", true},
        {"another port", other.Url("/cfg"), false},
        {"another host name", "http://localhost:" + port + "/cfg", false},
        {"the same host over TLS", "https://127.0.0.1:" + port + "/cfg", false},
        {"a second redirect on the same host", config.Root() + "/hop", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int code : {301, 302, 307}) {
            SCOPED_TRACE(code);
            config.SetTarget(code, c.to);
            bool loaded = false, answered = false;
            std::string failText;
            DynConfig::LoadConfig(
                config.Root() + "/config",
                [&](const nlohmann::ordered_json* object) {
                    answered = true;
                    loaded = object != nullptr && object->value("disableAd", false);
                },
                [&](const std::string& text) {
                    answered = true;
                    failText = text;
                });
            ASSERT_TRUE(nettest::PumpUntil([&] { return answered; })) << "no answer";
            EXPECT_EQ(loaded, c.loaded) << failText;
            if (!c.loaded) {
                EXPECT_NE(failText.find("redirect"), std::string::npos) << failText;
            }
        }
    }
    const std::vector<std::string> seen = other.Seen();
    EXPECT_TRUE(seen.empty()) << seen.size() << " requests reached the other server";
}

}  // namespace
