// The training battle's tutorial overlay in the booted game: what each tutorial stage shows, the
// OK button of stages 3 and 4, and no tutorial handler left once the training is over and a
// stage-2 battle has begun.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/windows/BattleTeach.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/ui/MaskItem.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;

constexpr const char* kOk = "Battle/Teach/OkBtn";

BattleTeach* Teach()
{
    return engine::GameObject::FindObjectOfType<BattleTeach>();
}

glm::vec2 HoleSize()
{
    BattleTeach* teach = Teach();
    ::MaskItem* mask = teach ? teach->MaskItem.Get() : nullptr;
    auto* hole = mask && mask->HighLightImage ? mask->HighLightImage->GetComponent<engine::RectTransform>() : nullptr;
    return hole ? glm::vec2(hole->rect().width, hole->rect().height) : glm::vec2(-1.0f);
}

float MaskAlpha()
{
    return Teach() && Teach()->HighLightCanvas ? Teach()->HighLightCanvas->alpha : -1.0f;
}

TEST(BattleTeachOverlay, EachTutorialStageShowsItsTipHoleAndButton)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Guide/TargetBox/BattleButton") != nullptr; }, 120));
    auto stages = std::make_unique<EventRecorder>(GameEvent::GAME_TRAIN_STAGE);
    ASSERT_TRUE(world.Tap("Guide/TargetBox/BattleButton"));
    ASSERT_TRUE(world.RunUntil([&] { return !stages->calls.empty(); }, 600, "tutorial stage 1"));
    stages.reset();
    ASSERT_NE(Teach(), nullptr);
    EXPECT_TRUE(Teach()->IsListening());
    EXPECT_EQ(TextAt("Battle/Teach/Tip/TipText"), "按住屏幕并拖动，把准星移到目标上");
    EXPECT_EQ(TextAt("Battle/Clock/Time"), "00:45");
    EXPECT_EQ(HoleSize(), glm::vec2(200.0f, 200.0f));
    // The finger down shows the mask, the tip and no OK button.
    world.host().PointerDown(glm::vec2(320.0f, 700.0f));
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.6f);
    EXPECT_FALSE(ScriptedPlayer::Touchable(kOk));
    world.host().PointerUp(glm::vec2(320.0f, 700.0f));
    world.RunFrames(3);

    // Stage 3: the fail target highlighted and OK fading in over 2 s.
    ScriptedPlayer player(world);
    for (int i = 0; i < 20000 && !(Teach() && Teach()->mCurStage == 3 && MaskAlpha() > 0.5f); ++i) player.PlayFrames(1);
    ASSERT_EQ(Teach()->mCurStage, 3);
    EXPECT_EQ(TextAt("Battle/Teach/Tip/TipText"), "小心！不要击中带叉的目标");
    EXPECT_EQ(TextAt("Battle/AimTip/Text"), "");
    ASSERT_TRUE(world.RunUntil([] { return Teach()->OkBtnCanvasGroup->alpha > 0.0f; }, 30, "OK fading in"));
    world.RunSeconds(1.0);
    EXPECT_LT(Teach()->OkBtnCanvasGroup->alpha, 0.9f) << "two seconds to fade in";
    world.RunSeconds(1.1);
    EXPECT_FLOAT_EQ(Teach()->OkBtnCanvasGroup->alpha, 1.0f);
    ASSERT_TRUE(world.Tap(kOk));
    EXPECT_EQ(TextAt("Battle/AimTip/Text"), "按住屏幕拖动瞄准，准星停在目标上即自动开火");
    EXPECT_LT(MaskAlpha(), 0.1f);

    // Stage 4: a 120 x 66 clear hole over the clock, the tip 150 units below it.
    for (int i = 0; i < 20000 && !(Teach()->mCurStage == 4 && MaskAlpha() > 0.5f); ++i) player.PlayFrames(1);
    ASSERT_EQ(Teach()->mCurStage, 4);
    EXPECT_EQ(HoleSize(), glm::vec2(120.0f, 66.0f));
    const glm::vec3 clock = Teach()->TimeHighLigtTarget->transform()->localPosition();
    EXPECT_EQ(Teach()->HighLightImage->transform()->localPosition(), glm::vec3(clock.x, clock.y, 0.0f));
    EXPECT_EQ(Teach()->MaskItem->transform()->localPosition(), glm::vec3(clock.x, clock.y, 0.0f));
    EXPECT_EQ(Teach()->TipTextRect->transform()->localPosition().y, clock.y - 150.0f);
    ASSERT_TRUE(player.PlayBattle());
    EXPECT_EQ(player.okTaps(), 1) << "stage 4's OK, stage 3's was tapped by the test";
    ASSERT_TRUE(player.LeaveResult());

    // The stage-2 battle's overlay is deaf, and nothing of the training is left on the bus.
    world.FinishFirstRunGuide();
    ASSERT_TRUE(StartStageFromHall(world, 2));
    world.RunFrames(10);
    for (const char* name : {GameEvent::GAME_TRAIN_STAGE, GameEvent::GAME_TRAIN_SHOW_UI, GameEvent::GAME_TRAIN_HIDE_UI}) {
        EXPECT_EQ(EventManger::Instance().HandlerCount(name), 0) << name;
    }
}

}  // namespace
