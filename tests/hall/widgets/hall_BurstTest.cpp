// The coin burst in the booted game: icons copied from the burst template fly to the registered
// counter, every burst runs its own end action at its first arrival, and held-back amounts reach
// the shown balance when the burst lands.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "hall/widgets/GetAnimation.h"

namespace {

using engine::Decimal;

class BurstWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        base = GameDB::Instance().PlayerBaseProxy.get();
        ASSERT_NE(base, nullptr);
    }
    void TearDown() override { world.reset(); }

    std::unique_ptr<gametest::GameWorld> world;
    PlayerBaseProxy* base = nullptr;
};

TEST_F(BurstWorld, EachBurstRunsItsOwnEndActionOnceAtItsFirstArrival)
{
    const int running = GetAnimation::RunningBursts();
    int gold1 = 0, gold2 = 0, diamond = 0;
    GetAnimation::PlayGetAni(1, [&] { ++gold1; });
    world->RunFrames(5);
    // A second gold burst before the first lands, and a diamond burst (any type but 1).
    GetAnimation::PlayGetAni(1, [&] { ++gold2; });
    GetAnimation::PlayGetAni(7, [&] { ++diamond; });
    EXPECT_EQ(GetAnimation::RunningBursts(), running + 3);

    world->RunFrames(65);
    EXPECT_EQ(gold1 + gold2 + diamond, 0) << "nothing lands before the icons start to fly";
    ASSERT_TRUE(world->RunUntil([&] { return gold1 == 1; }, 20));
    EXPECT_EQ(gold2, 0);
    ASSERT_TRUE(world->RunUntil([&] { return gold2 == 1 && diamond == 1; }, 20));

    // All six icons land, then each burst removes itself; no action runs twice.
    ASSERT_TRUE(world->RunUntil([&] { return GetAnimation::RunningBursts() == running; }, 60));
    EXPECT_EQ(gold1, 1);
    EXPECT_EQ(gold2, 1);
    EXPECT_EQ(diamond, 1);
}

TEST_F(BurstWorld, IconsAppearOneByOneAndFlyToTheRegisteredCounter)
{
    const glm::vec3 goldTarget(1.5f, 2.0f, 0.0f);
    GetAnimation::RegToPos(goldTarget, glm::vec3(-1.0f, 2.0f, 0.0f));
    GetAnimation* burst = nullptr;
    GetAnimation::PlayGetAni(1, {});
    for (GetAnimation* b : engine::GameObject::FindObjectsOfType<GetAnimation>(true)) {
        if (b->Frames() == 0) burst = b;
    }
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(world->RunUntil([&] { return burst->Frames() >= 12; }, 30));
    EXPECT_EQ(burst->Icons().size(), 2u);
    ASSERT_TRUE(world->RunUntil([&] { return burst->Frames() >= 60; }, 60));
    ASSERT_EQ(burst->Icons().size(), 6u);
    const engine::Ref<engine::GameObject> lastRef = burst->Icons().back().obj;
    engine::GameObject* last = lastRef.Get();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->activeSelf());
    // The last icon is the first to land: it reaches the counter one frame before it goes.
    ASSERT_TRUE(world->RunUntil([&] { return burst->Frames() >= 74; }, 30));
    ASSERT_EQ(burst->Frames(), 74);
    EXPECT_NEAR(last->transform()->position().x, goldTarget.x * 0.9f, 0.01f);
    world->RunFrames(1);
    EXPECT_EQ(burst->Icons().size(), 6u);
    EXPECT_NEAR(last->transform()->position().x, goldTarget.x, 0.01f);
    EXPECT_NEAR(last->transform()->position().y, goldTarget.y, 0.01f);
    world->RunFrames(1);
    EXPECT_EQ(burst->Icons().size(), 5u);
    EXPECT_EQ(lastRef.Get(), nullptr) << "a landed icon is destroyed";
}

TEST_F(BurstWorld, HeldBackGoldAndDiamondsReachTheShownBalanceWhenTheBurstLands)
{
    const Decimal gold = base->Gold();
    const uint64_t diamonds = base->Diamond();
    base->AddGold(Decimal(500), true);
    base->AddDiamond(30, true);
    EXPECT_EQ(base->Gold(), gold);
    EXPECT_EQ(base->Diamond(), diamonds);

    LogicUtil::ShowCurrencyFllowUpAni(AppConst::GoldId);
    LogicUtil::ShowCurrencyFllowUpAni(AppConst::DiamondId);
    world->RunFrames(60);
    EXPECT_EQ(base->Gold(), gold);
    EXPECT_EQ(base->Diamond(), diamonds);
    ASSERT_TRUE(world->RunUntil([&] { return base->Gold() == gold + Decimal(500); }, 40));
    ASSERT_TRUE(world->RunUntil([&] { return base->Diamond() == diamonds + 30; }, 40));
    EXPECT_EQ(base->Diamond(), base->RealDiamond());
}

TEST_F(BurstWorld, ABurstDestroyedBeforeItsFirstArrivalStillReleasesTheHeldBackGold)
{
    const Decimal gold = base->Gold();
    base->AddGold(Decimal(800), true);
    LogicUtil::ShowCurrencyFllowUpAni(AppConst::GoldId);
    GetAnimation* burst = nullptr;
    for (GetAnimation* b : engine::GameObject::FindObjectsOfType<GetAnimation>(true)) {
        if (b->Frames() == 0) burst = b;
    }
    ASSERT_NE(burst, nullptr);
    world->RunFrames(20);
    EXPECT_EQ(base->Gold(), gold) << "held back while the icons pop up";
    engine::Object::Destroy(burst->gameObject());  // its parent went, say, with a scene change
    world->RunFrames(2);
    EXPECT_EQ(base->Gold(), gold + Decimal(800));
    EXPECT_EQ(base->Gold(), base->RealGold());
}

}  // namespace
