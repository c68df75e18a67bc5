// What the player sees and touches around the battle's end and in the training: the crossed
// target stage 3 warns of sits in its highlight over no empty aim-tip plate; a tap meant for a
// button of the window that just went lands on nothing in the window that replaced it; the
// multiplier's result face says what the strip stopped on; a lost stage is titled as a stage.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/targets/FailGameTarget.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleTeach.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "data/config/AppConst.h"
#include "data/config/TreasureChestItemType.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "sdk/video/MultipleRollingBtn.h"

namespace {

using namespace battle_windows_test;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

BattleTeach* Teach() { return engine::GameObject::FindObjectOfType<BattleTeach>(); }

float AlphaAt(const char* path)
{
    engine::GameObject* go = GameWorld::Find(path);
    auto* group = go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->alpha : -1.0f;
}

glm::vec2 PointOf(const char* path)
{
    glm::vec2 at(-1.0f);
    engine::GameObject* go = GameWorld::Find(path);
    EXPECT_TRUE(go && GameWorld::ScreenPointOf(*go, at)) << path;
    return at;
}

TEST(TrainingLook, StageThreeRingsTheCrossedTargetAndShowsNoEmptyAimPlate)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Guide/TargetBox/BattleButton") != nullptr; }, 120));
    ASSERT_TRUE(world.Tap("Guide/TargetBox/BattleButton"));
    ScriptedPlayer player(world);
    auto shown = [] { return Teach() && Teach()->mCurStage == 3 && Teach()->HighLightCanvas->alpha > 0.5f; };
    for (int i = 0; i < 20000 && !shown(); ++i) player.PlayFrames(1);
    ASSERT_TRUE(shown());
    int frames = 0;
    ASSERT_TRUE(player.IdleUntil([&] { return ++frames > 5; }, 20, "the finger lifted"));
    ASSERT_EQ(TextAt("Battle/AimTip/Text"), "");
    EXPECT_EQ(AlphaAt("Battle/AimTip"), 0.0f) << "an empty aim-tip plate";

    FailGameTarget* crossed = nullptr;
    for (FailGameTarget* t : engine::GameObject::FindObjectsOfType<FailGameTarget>()) {
        if (!t->dead()) crossed = t;
    }
    ASSERT_NE(crossed, nullptr) << "stage 3 warns of a crossed target it does not bring";
    ASSERT_TRUE(world.RunUntil([] { return !Teach()->isPlayAni; }, 120, "the ring shrunk"));
    glm::vec2 target;
    ASSERT_TRUE(GameWorld::ScreenPointOf(*crossed->gameObject(), target));
    engine::RectTransform* ring = Teach()->HighLightImage.Get();
    glm::vec3 corners[4];
    ring->GetWorldCorners(corners);
    const glm::vec2 a = engine::RectTransformUtility::WorldToScreenPoint(nullptr, corners[0], ring);
    const glm::vec2 b = engine::RectTransformUtility::WorldToScreenPoint(nullptr, corners[2], ring);
    EXPECT_TRUE(target.x >= std::min(a.x, b.x) && target.x <= std::max(a.x, b.x) && target.y >= std::min(a.y, b.y) &&
                target.y <= std::max(a.y, b.y))
        << "target at (" << target.x << ", " << target.y << "), ring from (" << a.x << ", " << a.y << ") to (" << b.x
        << ", " << b.y << ")";

    // OK gives the tip its text back, and the plate comes with it when the finger lifts.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("Battle/Teach/OkBtn"); }, 240, "OK"));
    ASSERT_TRUE(world.Tap("Battle/Teach/OkBtn"));
    EXPECT_NE(TextAt("Battle/AimTip/Text"), "");
    EXPECT_EQ(AlphaAt("Battle/AimTip"), 1.0f);
}

class ResultLook : public ::testing::Test {
protected:
    explicit ResultLook(uint32_t seed = 1) : world(Seeded(seed)), player(world) {}
    static gametest::WorldOptions Seeded(uint32_t seed)
    {
        gametest::WorldOptions options;
        options.seed = seed;
        return options;
    }
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        Rec().CharLevel = 3;
    }
    /// Wins stage 2 and waits until the base reward is paid.
    void WinStageTwo()
    {
        ASSERT_TRUE(StartStageFromHall(world, 2));
        ASSERT_TRUE(player.PlayBattle());
        ASSERT_TRUE(
            world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    }

    GameWorld world;
    ScriptedPlayer player;
};

TEST_F(ResultLook, ALateTapOnContinueLandsOnNothingInTheStageFailureWindow)
{
    ASSERT_TRUE(StartStageFromHall(world, 2));
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 30000, "the revive offer"));
    const glm::vec2 revive = PointOf("BattleRevive/Panel/ReviveBtn");
    ASSERT_TRUE(
        world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 900, "the failure window"));
    EXPECT_EQ(TextAt("BattleLevelFailed/Panel/TitleBar/Title"), "关卡失败");
    world.host().Tap(revive);
    world.RunSeconds(2.0);
    EXPECT_TRUE(WindowShown("BattleLevelFailedWin")) << "the tap meant for 继续 took the player home";
    // Its own button takes the next tap.
    ASSERT_TRUE(world.Tap("BattleLevelFailed/Panel/BackButton"));
    EXPECT_TRUE(world.RunUntil([] { return !WindowShown("BattleLevelFailedWin"); }, 600, "the way home"));
}

TEST_F(ResultLook, TheMultipliersResultFaceShowsWhatTheStripStoppedOn)
{
    WinStageTwo();
    const char* button = "BattleSuccess/Panel/Multiple/DoubleRewardBtn";
    ASSERT_TRUE(world.RunUntil([&] { return ScriptedPlayer::Touchable(button); }, 600, "the offer"));
    world.video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world.Tap(button));
    const std::string face = std::string(button) + "/State3";
    ASSERT_TRUE(world.RunUntil([&] { return AlphaAt(face.c_str()) == 1.0f; }, 600, "the result face"));
    EXPECT_EQ(TextAt(face + "/MultipleResultText"), MultipleRollingBtn::MultipleLabel(Win<BattleSuccessWin>()->rewardRatio));
}

class ChestLook : public ResultLook {
protected:
    ChestLook() : ResultLook(2) {}  // this seed brings stage 2 a chest group
};

TEST_F(ChestLook, ATapMeantForTheMultiplierDoesNotOpenTheChestThatCoversIt)
{
    AppConst::TreasureChestProbaility = {{TreasureChestItemType::Gold, 100, 1.0f}};
    WinStageTwo();
    ASSERT_TRUE(Battle().isGetTreasureChestInGame);
    const glm::vec2 multiplier = PointOf("BattleSuccess/Panel/Multiple/DoubleRewardBtn");
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("OpenTreasureChestWin"); }, 600, "the chest window"));
    world.host().Tap(multiplier);
    world.RunSeconds(1.5);
    EXPECT_EQ(world.video().calls(), 0);
    EXPECT_TRUE(WindowShown("OpenTreasureChestWin"));
}

}  // namespace
