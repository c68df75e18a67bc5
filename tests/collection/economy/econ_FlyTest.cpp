// The reward fly effect: icons per burst, the callback of the last icon, where icons fly, and
// bursts that find the pool of icons spent.

#include "econ_BagFixture.h"

#include "collection/board/FlyEffect.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "framework/util/CastUtil.h"
#include "framework/services/GlobalCoroutine.h"
#include "framework/pools/ObjectPoolManager.h"

namespace {

using econ_test::EconTest;
using engine::Decimal;

class FlyTest : public EconTest {
protected:
    void SetUp() override
    {
        EconTest::SetUp();
        FlyEffect::Reset();
        engine::TweenManager::Install();
        engine::GameObject::Create("GlobalCoroutine")->AddComponent<GlobalCoroutine>();
        StartPlayer();
    }
    void TearDown() override
    {
        FlyEffect::Reset();
        EconTest::TearDown();
    }
    static int IdleIcons() { return ObjectPoolManager::Instance()->GetPool(FlyEffect::PoolName)->availableCount(); }
};

TEST(FlyCountTest, AFractionalCountRoundsUpAndTwentyIsTheMost)
{
    const std::vector<std::pair<const char*, int>> cases = {{"1000", 20}, {"20", 20}, {"19.01", 20}, {"3", 3}, {"2.5", 3},
                                                            {"0.1", 1},   {"1", 1},   {"0", 0},      {"-4", 0}};
    for (const auto& [text, icons] : cases) {
        EXPECT_EQ(FlyEffect::IconCount(CastUtil::ParseDecimal(text, Decimal::Zero)), icons) << text;
    }
}

TEST_F(FlyTest, ABurstSpawnsItsIconsAndCallsBackOnceWhenTheLastLands)
{
    int called = 0;
    FlyEffect::Fly(CurrentType::Gold, Decimal(1000), glm::vec3(0.0f), [&] { ++called; });
    // One icon every 0.02 s (a frame at least), each 0.3 s out and 0.8 s to the counter.
    RunSeconds(0.7);
    EXPECT_EQ(FlyEffect::StartedIcons(), 20);
    EXPECT_EQ(FlyEffect::ActiveIcons(), 20);
    RunSeconds(0.6);
    EXPECT_EQ(called, 0);  // the first icons have landed, the last is still on its way
    EXPECT_LT(FlyEffect::ActiveIcons(), 20);
    RunSeconds(0.6);
    EXPECT_EQ(called, 1);
    RunSeconds(0.3);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(FlyEffect::ActiveIcons(), 0);
    EXPECT_EQ(IdleIcons(), FlyEffect::PoolSize);
    EXPECT_EQ(FlyEffect::RunningBursts(), 0);

    FlyEffect::Fly(CurrentType::Diamond, Decimal(3), glm::vec3(0.0f), [&] { ++called; });
    RunSeconds(2.0);
    EXPECT_EQ(FlyEffect::StartedIcons(), 23);
    EXPECT_EQ(called, 2);
}

TEST_F(FlyTest, AFractionalCountStillHasTheLastIconAndNothingFliesForZero)
{
    int called = 0;
    FlyEffect::Fly(CurrentType::Gold, CastUtil::ParseDecimal("2.5", Decimal::Zero), glm::vec3(0.0f), [&] { ++called; });
    RunSeconds(2.0);
    EXPECT_EQ(FlyEffect::StartedIcons(), 3);
    EXPECT_EQ(called, 1);

    FlyEffect::Fly(CurrentType::Gold, Decimal::Zero, glm::vec3(0.0f), [&] { ++called; });
    RunSeconds(2.0);
    EXPECT_EQ(FlyEffect::StartedIcons(), 3);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(FlyEffect::RunningBursts(), 0);
}

TEST_F(FlyTest, IconsFlyToTheirCounterAndShowOnlyTheirCurrency)
{
    FlyEffect::GoldPosition = glm::vec3(3.0f, 4.0f, 0.0f);
    FlyEffect::DiamondPosition = glm::vec3(-2.0f, 5.0f, 0.0f);
    struct Seen {
        glm::vec3 at;
        bool gold, diamond, effect;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        // The last icon has just landed: the one active object of the pool's template at the counter.
        for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>()) {
            engine::GameObject* go = t->gameObject();
            if (go->name().rfind("Fly", 0) != 0 || !t->Find("ps")) continue;
            auto child = [go](const char* name) { return go->transform()->Find(name)->gameObject()->activeSelf(); };
            seen.push_back({go->transform()->position(), child("gold"), child("diamond"), child("ps")});
        }
    };
    FlyEffect::Fly(CurrentType::Diamond, Decimal(1), glm::vec3(0.0f), look);
    RunSeconds(1.5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].at.x, -2.0f, 1e-4f);
    EXPECT_NEAR(seen[0].at.y, 5.0f, 1e-4f);
    EXPECT_FALSE(seen[0].gold);
    EXPECT_TRUE(seen[0].diamond);
    EXPECT_FALSE(seen[0].effect);  // the sparkle comes right after the callback

    // Any other kind shows neither picture and flies to the origin.
    seen.clear();
    FlyEffect::Fly(static_cast<CurrentType>(7), Decimal(1), glm::vec3(1.0f), look);
    RunSeconds(1.5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(glm::length(seen[0].at), 0.0f, 1e-4f);
    EXPECT_FALSE(seen[0].gold);
    EXPECT_FALSE(seen[0].diamond);
}

TEST_F(FlyTest, BurstsThatFindThePoolSpentStillEnd)
{
    std::vector<int> called(7, 0);
    for (int b = 0; b < 7; ++b) FlyEffect::Fly(CurrentType::Gold, Decimal(50), glm::vec3(0.0f), [&, b] { ++called[b]; });
    RunSeconds(0.8);
    // The pool is made with 80 icons (a maximum of 100 that it never grows to).
    const GameObjectPool* pool = ObjectPoolManager::Instance()->GetPool(FlyEffect::PoolName);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->size(), 80);
    EXPECT_EQ(pool->capacity(), 100);
    EXPECT_EQ(FlyEffect::ActiveIcons(), 80);
    EXPECT_EQ(IdleIcons(), 0);
    RunSeconds(2.0);
    EXPECT_EQ(called, std::vector<int>(7, 1));
    EXPECT_EQ(FlyEffect::StartedIcons(), 140);
    EXPECT_EQ(FlyEffect::MissedIcons(), 60);
    EXPECT_EQ(FlyEffect::ActiveIcons(), 0);
    EXPECT_EQ(FlyEffect::RunningBursts(), 0);
}

TEST_F(FlyTest, GrantedGoldIsShownWhenItsBurstLands)
{
    FlyEffect::Install();
    const Decimal shown = Base().Gold();
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), Decimal(500), true, glm::vec3(0.0f), false);
    EXPECT_EQ(Base().Gold(), shown);
    RunSeconds(2.0);
    EXPECT_EQ(Base().Gold(), shown + Decimal(500));
}

}  // namespace
