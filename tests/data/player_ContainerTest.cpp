// The player-data container and the key-value store.
#include "player_TestSupport.h"

#include "data/player/PlayerKVProxy.h"

namespace player_test {
namespace {

using KV = PlayerKVProxy::KVKey;

class ContainerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The shop stamps its first free gold into the store at Init; these tests read the
        // store's exact text.
        GameDB::UnregisterProxy(&GameDB::PlayerShopProxy);
    }
};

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
        {"", "SR", ""},                          // empty text: empty store
        {"{}", "SR", ""},                        // absent key
        {R"({"SR":null})", "SR", ""},            // stored null
        {R"({"SR":"1","SR":"2"})", "SR", "2"},   // repeated key keeps the last
        {R"({"CN":3})", "CN", "3"},              // a number written by another client
        {"not json", "SR", ""},                  // broken text starts empty
        {R"(["SR"])", "SR", ""},                 // not an object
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
