// The player-data container and the key-value store.
#include "player_TestSupport.h"

#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerChallengeProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerLocalData.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerPopAdsProxy.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/support/BuildPaths.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace player_test {
namespace {

using KV = PlayerKVProxy::KVKey;

class ContainerTest : public PlayerTest {
protected:
    // The whole set of the game: data's own proxies, and quiet stand-ins for the ads layer's.
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterStandIns();
        // The shop stamps its first free gold into the store at Init; these tests read the
        // store's exact text.
        GameDB::UnregisterProxy(&GameDB::PlayerShopProxy);
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        RegisterStandIns();
    }
    static void RegisterStandIns();
};

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Stand-ins a later subsystem would register in place of the placeholders.
struct LoggingVideo : PlayerVideoProxy {
    void Init() override { Calls().push_back("init video"); }
    void Uninit() override { Calls().push_back("uninit video"); }
};
struct LoggingAnalysis : PlayerAnalysisProxy {
    void Init() override { Calls().push_back("init analysis"); }
    void Uninit() override { Calls().push_back("uninit analysis"); }
};
struct CountingPopAds : PlayerPopAdsProxy {
    void Init() override { Calls().push_back("init popads"); }
    void Uninit() override { Calls().push_back("uninit popads"); }
    bool GetCountTexts(std::vector<std::string>& out) const override
    {
        out = {"3", "4"};
        return true;
    }
};

void ContainerTest::RegisterStandIns()
{
    GameDB::RegisterProxy<::PlayerVideoProxy>(&GameDB::PlayerVideoProxy, [] { return std::make_shared<LoggingVideo>(); });
    GameDB::RegisterProxy<::PlayerAnalysisProxy>(&GameDB::PlayerAnalysisProxy,
                                                 [] { return std::make_shared<LoggingAnalysis>(); });
    GameDB::RegisterProxy<::PlayerPopAdsProxy>(&GameDB::PlayerPopAdsProxy,
                                               [] { return std::make_shared<CountingPopAds>(); });
}

TEST_F(ContainerTest, InitCreatesEveryProxyAndUninitClearsThemAll)
{
    ClientDataManager::Instance().InitNewPlayer();
    GameDB& db = GameDB::Instance();
    db.Init();
    EXPECT_TRUE(db.IsInitComplete);
    int count = 0;
    db.ForEachProxy([&](const std::shared_ptr<DataInterface>& p) {
        EXPECT_NE(p, nullptr) << "proxy " << count;
        ++count;
    });
    EXPECT_EQ(count, static_cast<int>(GameDB::RegisteredCount()));  // data's own and the bag's
    auto oldKv = db.PlayerKVProxy;
    db.PlayerKVProxy->Set(KV::StoreReview, "1");

    db.Uninit();
    EXPECT_FALSE(db.IsInitComplete);
    db.ForEachProxy([](const std::shared_ptr<DataInterface>& p) { EXPECT_EQ(p, nullptr); });

    // A second start makes new objects; only what went into the record survives.
    db.Init();
    EXPECT_NE(db.PlayerKVProxy, oldKv);
    EXPECT_EQ(db.PlayerKVProxy->Get(KV::StoreReview), "1");
}

TEST_F(ContainerTest, RegisteredProxiesRunInFieldOrderWhateverTheRegistrationOrder)
{
    Calls().clear();
    // Registered last to first: the container still follows the fields' order.
    GameDB::RegisterProxy<::PlayerPopAdsProxy>(&GameDB::PlayerPopAdsProxy,
                                               [] { return std::make_shared<CountingPopAds>(); });
    GameDB::RegisterProxy<::PlayerAnalysisProxy>(&GameDB::PlayerAnalysisProxy,
                                                 [] { return std::make_shared<LoggingAnalysis>(); });
    GameDB::RegisterProxy<::PlayerVideoProxy>(&GameDB::PlayerVideoProxy, [] { return std::make_shared<LoggingVideo>(); });
    const size_t registered = GameDB::RegisteredCount();
    GameDB::RegisterProxy<::PlayerVideoProxy>(&GameDB::PlayerVideoProxy, [] { return std::make_shared<LoggingVideo>(); });
    EXPECT_EQ(GameDB::RegisteredCount(), registered);  // replaced, not added
    ClientDataManager::Instance().InitNewPlayer();
    GameDB& db = GameDB::Instance();
    db.Init();
    ASSERT_NE(std::dynamic_pointer_cast<LoggingVideo>(db.PlayerVideoProxy), nullptr);
    db.Uninit();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init video", "init analysis", "init popads", "uninit video",
                                                 "uninit analysis", "uninit popads"}));
    EXPECT_EQ(db.PlayerVideoProxy, nullptr);
}

TEST_F(ContainerTest, DataReachesALaterSubsystemsProxyThroughItsInterface)
{
    GameDB::RegisterProxy<::PlayerPopAdsProxy>(&GameDB::PlayerPopAdsProxy,
                                               [] { return std::make_shared<CountingPopAds>(); });
    StartNewPlayer();
    GameDB& db = GameDB::Instance();
    const PopAdsCountSource* counts = db.As<PopAdsCountSource>(&GameDB::PlayerPopAdsProxy);
    ASSERT_NE(counts, nullptr);
    PlayerLocalData local;
    local.ToJsonData();
    EXPECT_EQ(local.PopAdsSystemCountList.Value(), LogicUtil::TaskDataToString({"3", "4"}));
    // An interface the proxy lacks, or an empty field, gives nothing.
    EXPECT_EQ(db.As<PopAdsCountSource>(&GameDB::PlayerVideoProxy), nullptr);
    db.Uninit();
    GameDB::UnregisterProxy(&GameDB::PlayerPopAdsProxy);
    StartNewPlayer();
    EXPECT_EQ(db.PlayerPopAdsProxy, nullptr) << "nobody registered it";
    EXPECT_EQ(db.As<PopAdsCountSource>(&GameDB::PlayerPopAdsProxy), nullptr);
    EXPECT_NE(db.PlayerPendantProxy, nullptr) << "the others are made as before";
}

TEST(ContainerBoundary, DataIncludesNoLaterSubsystem)
{
    // data/ sits below the subsystems that use it: it may reach their proxies only through
    // interfaces of its own.
    const std::regex later(R"re(#\s*include\s*"(collection|sdk|battle|hall|activities)/)re");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(buildpaths::Source("data"))) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            EXPECT_FALSE(std::regex_search(line, later)) << entry.path().string() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 50);
}

TEST_F(ContainerTest, ProxiesInitialisedLaterFindTheStoreReady)
{
    // The wallet (first) and the store (second) are ready for every later proxy's Init: the
    // daily counters read the record through them.
    PlayerSimpleData& rec = StartNewPlayer();
    GameDB& db = GameDB::Instance();
    EXPECT_EQ(db.PlayerBaseProxy->RealGold(), engine::Decimal(10000));
    EXPECT_EQ(db.PlayerChallengeProxy->AlreadUseTime(), 0u);
    rec.Stage = 12;
    EXPECT_TRUE(db.PlayerChallengeProxy->IsUnlockChallenge());
}

TEST_F(ContainerTest, KeyValueStoreKeepsOneCompactMemberPerKeyInFirstInsertionOrder)
{
    PlayerSimpleData& rec = StartNewPlayer();
    auto kv = GameDB::Instance().PlayerKVProxy;
    EXPECT_EQ(kv->Get(KV::IsCurrentLevelIsGoldeMode), "");
    kv->Set(KV::IsCurrentLevelIsGoldeMode, "1");
    EXPECT_EQ(rec.KV, R"({"ICLIGM":"1"})");
    kv->Set(KV::RandomGoldModeProbability, "2");
    kv->Set(KV::IsCurrentLevelIsGoldeMode, "0");
    EXPECT_EQ(rec.KV, R"({"ICLIGM":"0","RGMP":"2"})");
    EXPECT_EQ(kv->Get(KV::IsCurrentLevelIsGoldeMode), "0");
    kv->Set("name", "玩家 \"x\"");
    EXPECT_EQ(kv->Get("name"), "玩家 \"x\"");
}

TEST_F(ContainerTest, KeyValueStoreReadsWhateverTheRecordHolds)
{
    struct Case {
        const char* kv;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"", "SR", ""},                         // empty text: empty store
        {"{}", "SR", ""},                       // absent key
        {R"({"SR":null})", "SR", ""},           // stored null
        {R"({"SR":"1","SR":"2"})", "SR", "2"},  // repeated key keeps the last
        {R"({"CN":3})", "CN", "3"},             // a number written by another client
        {"not json", "SR", ""},                 // broken text starts empty
        {R"(["SR"])", "SR", ""},                // not an object
    };
    for (const Case& c : cases) {
        ClientDataManager::Instance().InitNewPlayer();
        ClientDataManager::Instance().SimpleData->KV = c.kv;
        GameDB::Instance().Init();
        EXPECT_EQ(GameDB::Instance().PlayerKVProxy->Get(c.key), c.expected) << c.kv;
        GameDB::Instance().Uninit();
    }
    // A store that started broken is rewritten as a proper object on the first Set.
    ClientDataManager::Instance().InitNewPlayer();
    ClientDataManager::Instance().SimpleData->KV = "not json";
    GameDB::Instance().Init();
    GameDB::Instance().PlayerKVProxy->Set("SR", "1");
    EXPECT_EQ(ClientDataManager::Instance().SimpleData->KV, R"({"SR":"1"})");
}

}  // namespace
}  // namespace player_test
