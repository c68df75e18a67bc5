// The peer's settings reading and its login-token table, without the network.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "server/RecordRules.h"
#include "server/ReplayCache.h"
#include "server/ServerConfig.h"
#include "server/ServerStore.h"
#include "server/SessionTable.h"
#include "tests/support/BuildPaths.h"

using server::ServerConfig;

namespace {

ServerConfig RepoSettings(std::map<std::string, std::string> env = {})
{
    ServerConfig config;
    config.SetEnvironmentLookup([env](const std::string& name) -> std::optional<std::string> {
        const auto found = env.find(name);
        return found == env.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
    std::string error;
    EXPECT_TRUE(config.LoadFile(buildpaths::Source("settings.json").string(), &error)) << error;
    return config;
}

}  // namespace

TEST(ServerConfig, ShippedSettingsGiveTheReleaseEndpoint)
{
    const ServerConfig config = RepoSettings();
    server::GameServer::Options options;
    options.port = -1;
    std::string error;
    ASSERT_TRUE(config.Apply(options, &error)) << error;
    const auto url = config.Get("ServerURL_Dis_Belvane");
    ASSERT_TRUE(url.has_value());
    ServerConfig::Url parts;
    ASSERT_TRUE(ServerConfig::ParseUrl(*url, parts));
    EXPECT_EQ(options.apiPath, "/server/");
    EXPECT_EQ(options.configRootPath, "/web/");
    EXPECT_EQ(options.port, parts.port);
    EXPECT_EQ(options.signKey, config.Get("SignKey").value_or(""));
}

TEST(ServerConfig, EnvironmentOverridesTheFile)
{
    const std::string key = "fedcba9876543210fedcba9876543210";
    const ServerConfig config = RepoSettings({{"LUMO_SIGNKEY", key}, {"LUMO_SERVERTYPE", "0"}});
    server::GameServer::Options options;
    options.port = 0;  // an explicit port is kept
    ASSERT_TRUE(config.Apply(options));
    EXPECT_EQ(options.signKey, key);
    EXPECT_EQ(options.apiPath, "/server4zun/");
    EXPECT_EQ(options.configRootPath, "");  // this environment has no configuration root
    EXPECT_EQ(options.port, 0);
}

TEST(ServerConfig, RefusesBrokenSettingsWithoutShowingTheKey)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* what;
    };
    const Case cases[] = {
        {{{"LUMO_SIGNKEY", "A8D2298D76C68207C6ACB07B039BD52F"}}, "upper-case key"},
        {{{"LUMO_SIGNKEY", "a8d2298d76c68207"}}, "short key"},
        {{{"LUMO_SERVERTYPE", "9"}}, "unknown environment"},
        {{{"LUMO_SERVERTYPE", "five"}}, "environment not a number"},
        {{{"LUMO_SERVERURL_DIS_BELVANE", "127.0.0.1:18480/server/"}}, "address without scheme"},
    };
    for (const auto& c : cases) {
        const ServerConfig config = RepoSettings(c.env);
        server::GameServer::Options options;
        std::string error;
        EXPECT_FALSE(config.Apply(options, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        for (const auto& [name, value] : c.env) {
            if (name == "LUMO_SIGNKEY") {
                EXPECT_EQ(error.find(value), std::string::npos) << c.what;
            }
        }
    }
}

TEST(ServerConfig, ParsesAddresses)
{
    struct Case {
        const char* text;
        bool ok;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:18480/server/", true, 18480, "/server/"},
        {"https://127.0.0.1/zun-qa/server/", true, 443, "/zun-qa/server/"},
        {"HTTP://localhost:8080", true, 8080, "/"},
        {"ftp://host/x", false, 0, ""},
        {"http://:80/x", false, 0, ""},
        {"http://host:99999/x", false, 0, ""},
        {"http://host:80a/x", false, 0, ""},
    };
    for (const auto& c : cases) {
        ServerConfig::Url url;
        EXPECT_EQ(ServerConfig::ParseUrl(c.text, url), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(url.port, c.port) << c.text;
            EXPECT_EQ(url.path, c.path) << c.text;
        }
    }
}

TEST(SessionTable, TokensBelongToOneDeviceAndExpire)
{
    server::SessionTable sessions;
    const std::string a1 = sessions.Issue("device-a", 10001, 1000);
    ASSERT_EQ(a1.size(), 32u);
    EXPECT_EQ(sessions.Check(a1, "device-a", 1001), std::optional<uint32_t>(10001));
    EXPECT_FALSE(sessions.Check(a1, "device-b", 1001).has_value());
    EXPECT_FALSE(sessions.Check("", "device-a", 1001).has_value());

    // Only the newest few tokens of a device stay valid.
    std::vector<std::string> tokens{a1};
    for (std::size_t i = 1; i <= server::SessionTable::kTokensPerDevice; ++i) {
        tokens.push_back(sessions.Issue("device-a", 10001, 1000));
    }
    EXPECT_FALSE(sessions.Check(tokens.front(), "device-a", 1002).has_value());
    EXPECT_TRUE(sessions.Check(tokens.back(), "device-a", 1002).has_value());
    EXPECT_EQ(sessions.size(), server::SessionTable::kTokensPerDevice);

    // Use keeps a token alive; a long idle time ends it.
    const int64_t later = 1002 + server::SessionTable::kIdleSeconds;
    EXPECT_TRUE(sessions.Check(tokens.back(), "device-a", later).has_value());
    EXPECT_FALSE(sessions.Check(tokens[1], "device-a", later + 1).has_value());
    sessions.Clear();
    EXPECT_FALSE(sessions.Check(tokens.back(), "device-a", later).has_value());
}

TEST(ServerStore, ScoresAndRecordsOnlyForStoredPlayers)
{
    server::ServerStore store;
    ASSERT_TRUE(store.Open(""));
    bool created = false;
    const auto player = store.LoginDevice("device-store", 1000, created);
    ASSERT_TRUE(player && created);
    using Result = server::ServerStore::WriteResult;

    // A score for a uid no player has is refused and never shows on a board.
    EXPECT_FALSE(store.SubmitScore(player->uid + 1, 2, 50));
    EXPECT_TRUE(store.SubmitScore(player->uid, 2, 10));
    const auto board = store.GetBoard(player->uid, 2, 50);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->top.size(), 1u);
    EXPECT_EQ(board->top[0].uid, player->uid);
    EXPECT_EQ(board->ownRank, 1);

    EXPECT_EQ(store.CreateRecord(player->uid + 1, R"({"CharLevel":1})", "x"), Result::UnknownPlayer);
    EXPECT_EQ(store.PatchRecord(player->uid + 1, R"({"CharLevel":1})", std::nullopt, 1000, true), Result::UnknownPlayer);

    // Partial patches wait for a record; a whole one, or CREATE, makes it; CREATE never replaces it.
    EXPECT_EQ(store.PatchRecord(player->uid, R"({"CharLevel":2})", std::nullopt, 1000, false), Result::NoRecord);
    EXPECT_EQ(store.CreateRecord(player->uid, R"({"Uid":1,"CharLevel":3,"GoldStr":"5"})", "Ann"), Result::Stored);
    EXPECT_EQ(store.CreateRecord(player->uid, R"({"Uid":1,"CharLevel":1})", "Bob"), Result::RecordExists);
    EXPECT_EQ(store.PatchRecord(player->uid, R"({"CharLevel":4})", std::nullopt, 1000, false), Result::Stored);
    EXPECT_EQ(store.PatchRecord(player->uid, R"({"KV":"0123456789"})", std::nullopt, 40, false), Result::TooLarge);
    const auto stored = store.FindByDevice("device-store");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->record, R"({"Uid":1,"CharLevel":4,"GoldStr":"5"})") << "patched in place, key order kept";
    EXPECT_EQ(stored->name, "Ann");
}

TEST(RecordRules, KnowsTheRecordsFieldsAndTheirKinds)
{
    using server::RecordRules;
    EXPECT_EQ(RecordRules::FieldCount(), 54u);
    for (const char* key : {"Uid", "CharLevel", "Gem", "KV", "GuideStep", "DailyTaskIDList", "SoundToggle"}) {
        EXPECT_TRUE(RecordRules::IsField(key)) << key;
    }
    for (const char* key : {"token", "session", "uid", "Evil", "charlevel", ""}) {
        EXPECT_FALSE(RecordRules::IsField(key)) << key;
    }
    std::string why;
    EXPECT_FALSE(RecordRules::Accepts("CharLevel", "abc", &why));
    EXPECT_NE(why.find("CharLevel"), std::string::npos);
    EXPECT_TRUE(RecordRules::Accepts("Gem", nlohmann::ordered_json(18446744073709551615ull)));
    EXPECT_TRUE(RecordRules::Accepts("DailyRefreshTime", -1));
    EXPECT_FALSE(RecordRules::Accepts("DailyRefreshTime", 2147483648ll));
    EXPECT_TRUE(RecordRules::Accepts("TaskDailyData", nullptr));
    EXPECT_FALSE(RecordRules::Accepts("GoldStr", nullptr));
}

TEST(ReplayCache, OneCopyRunsAndEveryOtherGetsItsReply)
{
    server::ReplayCache cache;
    using State = server::ReplayCache::State;
    // Many threads with the same signature at once: one runs, the rest wait for its reply.
    std::atomic<int> runs{0};
    std::atomic<int> replays{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&] {
            std::string reply;
            const State state = cache.Begin("sig-a", "dev", "addr", 1000, 1000, 1301, reply);
            if (state == State::Run) {
                ++runs;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                cache.Finish("sig-a", "first", true);
            } else if (state == State::Replay && reply == "first") {
                ++replays;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(replays, 11);

    // A reply not kept (a server error) lets the next copy run again.
    std::string reply;
    ASSERT_EQ(cache.Begin("sig-b", "dev", "addr", 1000, 1000, 1301, reply), State::Run);
    cache.Finish("sig-b", "error", false);
    EXPECT_EQ(cache.Begin("sig-b", "dev", "addr", 1000, 1000, 1301, reply), State::Run);
    cache.Finish("sig-b", "ok", true);

    // Once its timestamp has left the window a signature is forgotten (it would be refused anyway).
    EXPECT_EQ(cache.size(), 2u);
    ASSERT_EQ(cache.Begin("sig-c", "dev", "addr", 1302, 1302, 1603, reply), State::Run);
    cache.Finish("sig-c", "ok", true);
    EXPECT_EQ(cache.size(), 1u);

    // Past its byte budget the cache refuses rather than forgetting replies early.
    server::ReplayCache small(900, 900);
    ASSERT_EQ(small.Begin("sig-1", "dev", "addr", 1000, 1000, 1301, reply), State::Run);
    small.Finish("sig-1", std::string(400, 'r'), true);
    EXPECT_EQ(small.Begin("sig-2", "dev", "addr", 1000, 1000, 1301, reply), State::Full);
    EXPECT_EQ(small.Begin("sig-1", "dev", "addr", 1000, 1000, 1301, reply), State::Replay);
}

TEST(ReplayCache, ASignatureGivenUpEarlyStaysRefusedUntilItsTimeEnds)
{
    using State = server::ReplayCache::State;
    // Each request from an address of its own: past the whole, the oldest entries are given up.
    server::ReplayCache cache(64 * 1024, 4096);
    std::string reply;
    auto send = [&](int i, int64_t now) {
        const std::string n = std::to_string(i);
        return cache.Begin("sig-" + n, "o" + n, "a" + n, now, 709, 1010, reply);
    };
    // Fifteen times what the whole holds: most are given up, each making room for the next.
    constexpr int kFirst = 2000;
    for (int i = 0; i < kFirst; ++i) {
        ASSERT_EQ(send(i, 1000), State::Run) << i;
        cache.Finish("sig-" + std::to_string(i), "{\"code\":200}", true);
    }
    // Sent again while room can still be made: each gets its reply while it is held and is
    // refused once given up; none runs twice.
    std::size_t held = 0;
    int givenUp = -1;
    for (int i = 0; i < kFirst; ++i) {
        const State state = send(i, 1009);
        ASSERT_NE(state, State::Run) << i << " ran again";
        held += state == State::Replay ? 1 : 0;
        if (state == State::Full && givenUp < 0) givenUp = i;
    }
    EXPECT_EQ(held, cache.size());
    ASSERT_GE(givenUp, 0);
    // Far more signatures given up for one time than an old filter of bits held: every new claim
    // still runs (the whole makes room), and no signature never seen is mistaken for one given up.
    const std::size_t before = cache.evicted();
    for (int i = kFirst; i < kFirst + 200000; ++i) {
        ASSERT_EQ(send(i, 1000), State::Run) << i;
        cache.Finish("sig-" + std::to_string(i), "{\"code\":200}", true);
    }
    EXPECT_GT(cache.evicted(), before + 190000);
    for (int i = 0; i < 20000; ++i) {
        const std::string sig = "fresh-" + std::to_string(i);
        ASSERT_EQ(cache.Begin(sig, "new", "elsewhere", 1005, 999, 1300, reply), State::Run) << sig;
        cache.Finish(sig, {}, false);
    }
    // Those given up first are still refused, never run again, to the last second of their window.
    EXPECT_EQ(send(givenUp, 1010), State::Full);
    // Its time over (a repeat of it would be stale by then), it is no longer refused.
    EXPECT_EQ(send(givenUp, 1011), State::Run);
}
