// What the player sees and touches around the battle's end and in the training: the crossed
// target stage 3 warns of sits in its highlight over no empty aim-tip plate; a tap meant for a
// button of the window that just went, early or late, lands on nothing in the window that
// replaced it; a tap on the pause window's panel keeps the battle paused; the locked auto-aim
// option looks locked; the multiplier's result face says what the strip stopped on.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/targets/FailGameTarget.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleTeach.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "data/config/AppConst.h"
#include "data/config/TreasureChestItemType.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "framework/services/GameEvent.h"
#include "sdk/video/MultipleRollingBtn.h"

namespace {

using namespace battle_windows_test;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

BattleTeach* Teach()
{
    return engine::GameObject::FindObjectOfType<BattleTeach>();
}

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
        << "target at (" << target.x << ", " << target.y << "), ring from (" << a.x << ", " << a.y << ") to (" << b.x << ", "
        << b.y << ")";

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
        ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    }

    GameWorld world;
    ScriptedPlayer player;
};

TEST_F(ResultLook, ATapOnContinueAsTheCountdownEndsLandsOnNothingInTheStageFailureWindow)
{
    ASSERT_TRUE(StartStageFromHall(world, 2));
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 30000, "the revive offer"));
    world.RunSeconds(0.5);  // its opening played: 继续 where the player sees it
    const glm::vec2 revive = PointOf("BattleRevive/Panel/ReviveBtn");
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 900, "the failure window"));
    EXPECT_EQ(TextAt("BattleLevelFailed/Panel/TitleBar/Title"), "关卡失败");
    // At once (while the new window still ignores taps), then late: after its first 0.3 s, and a
    // second after.
    for (const double late : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(late);
        world.RunSeconds(late);
        world.host().Tap(revive);
        world.RunSeconds(1.0);
        EXPECT_EQ(AlphaAt("BattleLevelFailed/Cover"), 0.0f) << "the tap meant for 继续 is taking the player home";
        EXPECT_TRUE(WindowShown("BattleLevelFailedWin"));
        EXPECT_FALSE(WindowShown("HallWin"));
    }
    // Its own button takes the next tap.
    ASSERT_TRUE(world.Tap("BattleLevelFailed/Panel/BackButton"));
    EXPECT_TRUE(world.RunUntil([] { return !WindowShown("BattleLevelFailedWin"); }, 600, "the way home"));
}

TEST_F(ResultLook, ATapOnThePauseWindowsPanelKeepsTheBattlePaused)
{
    gametest::EventRecorder pause(GameEvent::GAME_PAUSE);
    ASSERT_TRUE(StartStageFromHall(world, 2));
    world.RunSeconds(1.0);
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    ASSERT_TRUE(world.RunUntil([&] { return Count(pause) == 1; }, 60, "the pause after the opening"));
    // The picture, the tip, the title and a bare spot of the panel beside them.
    engine::GameObject* panel = GameWorld::Find("Pause/Panel");
    ASSERT_NE(panel, nullptr);
    auto* rt = panel->GetComponent<engine::RectTransform>();
    const glm::vec3 edge = rt->TransformPoint({rt->rect().xMin() + 20.0f, rt->rect().center().y, 0.0f});
    const glm::vec2 points[] = {PointOf("Pause/Panel/Icon"), PointOf("Pause/Panel/QuitTip"), PointOf("Pause/Panel/TitleBar"),
                                engine::RectTransformUtility::WorldToScreenPoint(nullptr, edge, rt)};
    for (const glm::vec2& at : points) {
        SCOPED_TRACE(testing::Message() << "(" << at.x << ", " << at.y << ")");
        world.host().Tap(at);
        world.RunFrames(30);
        EXPECT_TRUE(WindowShown("PauseWin")) << "a tap on the pause window's panel closed it";
        EXPECT_EQ(Count(pause), 1) << "the battle resumed";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    }
    // Outside the panel the backdrop resumes the battle.
    engine::GameObject* root = GameWorld::Find("Pause");
    ASSERT_NE(root, nullptr);
    auto* whole = root->GetComponent<engine::RectTransform>();
    const glm::vec3 corner = whole->TransformPoint({whole->rect().xMin() + 12.0f, whole->rect().yMin() + 12.0f, 0.0f});
    world.host().Tap(engine::RectTransformUtility::WorldToScreenPoint(nullptr, corner, whole));
    ASSERT_TRUE(world.RunUntil([&] { return Count(pause) == 2; }, 60, "the resume"));
    EXPECT_FALSE(engine::ArgBool(pause.calls[1], 0));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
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

TEST_F(ResultLook, TheLockedAutoAimOptionLooksLockedAndATapOnItDoesNothing)
{
    gametest::EventRecorder option("GAME_SET_OPTION");
    gametest::EventRecorder pause(GameEvent::GAME_PAUSE);
    ASSERT_TRUE(StartStageFromHall(world, 2));
    world.RunSeconds(1.0);
    engine::GameObject* autoAim = GameWorld::Find("Battle/AutoButton");
    engine::GameObject* live = GameWorld::Find("Battle/OptionButton");
    ASSERT_TRUE(autoAim && live);
    // Greyed: a face without colour, darker than the live pause button beside it, and the lock
    // picture over it; the button itself is not interactable.
    const engine::Color face = autoAim->GetComponent<engine::Image>()->color();
    const engine::Color liveFace = live->GetComponent<engine::Image>()->color();
    const float spread = std::max({face.r, face.g, face.b}) - std::min({face.r, face.g, face.b});
    EXPECT_LT(spread, 0.06f) << "the locked option's face is tinted like a live button";
    EXPECT_LT(face.r + face.g + face.b, liveFace.r + liveFace.g + liveFace.b) << "not darker than a live button";
    engine::GameObject* lock = GameWorld::Find("Battle/AutoButton/Lock");
    ASSERT_NE(lock, nullptr) << "no lock picture on the locked option";
    auto* lockImage = lock->GetComponent<engine::Image>();
    ASSERT_NE(lockImage, nullptr);
    EXPECT_TRUE(lockImage->sprite() != nullptr && lockImage->color().a > 0.0f);
    EXPECT_FALSE(autoAim->GetComponent<engine::Button>()->IsInteractable());
    const engine::Color word = GameWorld::Find("Battle/AutoButton/AutoWord")->GetComponent<engine::Text>()->color();
    EXPECT_LT(word.r + word.g + word.b, 2.9f) << "the caption shines as on a live button";
    // A tap on it neither switches the option nor reaches the battle under it.
    ASSERT_TRUE(world.Tap("Battle/AutoButton"));
    world.RunFrames(30);
    EXPECT_TRUE(option.calls.empty());
    EXPECT_TRUE(pause.calls.empty());
    EXPECT_FALSE(WindowShown("PauseWin"));
}

class ChestLook : public ResultLook {
protected:
    ChestLook() : ResultLook(2) {}  // this seed brings stage 2 a chest group
};

TEST_F(ChestLook, ALateTapMeantForTheChestOrItsRewardDoesNotPressTheMultiplierThatComesAfter)
{
    AppConst::TreasureChestProbaility = {{TreasureChestItemType::Gold, 100, 1.0f}};
    WinStageTwo();
    ASSERT_TRUE(Battle().isGetTreasureChestInGame);
    ASSERT_TRUE(world.RunUntil(
        [] {
            return Win<OpenTreasureChestWin>()->mUIResView() &&
                   Win<OpenTreasureChestWin>()->mUIResView()->GetCanClickReward();
        },
        600, "the chest's button"));
    const glm::vec2 open = PointOf("OpenTreasureChest/Panel/GetButton");
    world.video().Push(VideoAnswer::Success);
    world.host().Tap(open);
    ASSERT_TRUE(
        world.RunUntil([] { return ScriptedPlayer::Touchable("CommonReward/Panel/GetButton"); }, 600, "the chest's reward"));
    world.RunSeconds(0.5);  // its opening played: the button where it stays
    const glm::vec2 collect = PointOf("CommonReward/Panel/GetButton");
    const int videos = world.video().calls();
    world.host().Tap(collect);
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("CommonRewardWin") && !WindowShown("OpenTreasureChestWin"); }, 600,
                               "the chest and its reward gone"));
    // Late taps at both points, while the multiplier fades in where the chest was.
    for (const glm::vec2& at : {collect, open, collect}) {
        world.RunSeconds(0.4);
        world.host().Tap(at);
    }
    world.RunSeconds(1.0);
    EXPECT_EQ(world.video().calls(), videos) << "a tap meant for the chest started the multiplier's video";
    EXPECT_TRUE(WindowShown("BattleSuccessWin"));
}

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
