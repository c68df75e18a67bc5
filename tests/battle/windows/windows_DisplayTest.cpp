// The battle screen's tables in the booted game: the clock's text and colour, the notice of added
// seconds and its count-up, the multi-kill word of one physics step (real kills across a wall-clock
// second), the warning words, where the words start, the aim tip and the clock's blink between
// sub-levels. The level mode's own clock is
// held so that the test's time reports are the only ones.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/modes/GameModeImp.h"
#include "tests/battle/support/PhysicsShot.h"
#include "battle/windows/BattleWin.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/services/EventManger.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/GameEvent.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;

class BattleScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        Rec().Stage = 2;
        EventRecorder begin(GameEvent::SUB_LEVEL_BEGIN);
        ASSERT_TRUE(world.Tap("Hall/BattleButton"));
        ASSERT_TRUE(world.RunUntil([&] { return !begin.calls.empty(); }, 600, "the first sub-level"));
        HoldClock();
    }

    void HoldClock()
    {
        for (GameModeImp* mode : engine::GameObject::FindObjectsOfType<GameModeImp>()) mode->isGameTiming = false;
    }

    static void Time(float elapsed, float limit) { EventManger::Instance().Trigger(GameEvent::GAME_TIME, {elapsed, limit}); }

    static engine::Text* Clock() { return GameWorld::Find("Battle/Clock/Time")->GetComponent<engine::Text>(); }

    /// Texts of the words flying now.
    static std::vector<std::string> Words()
    {
        std::vector<std::string> out;
        engine::Transform* parent = GameWorld::Find("Battle/Play/FlyWordObjParent")->transform();
        for (int i = 0; i < parent->childCount(); ++i) {
            if (auto* text = parent->GetChild(i)->gameObject()->GetComponentInChildren<engine::Text>())
                out.push_back(text->text());
        }
        return out;
    }

    GameWorld world;
};

TEST_F(BattleScreen, TheClockShowsMinutesAndSecondsAndTurnsRedFromTenSeconds)
{
    // The stage's own first report gave 45 s: the longer limit counts up to its time.
    Time(0.0f, 125.0f);
    world.RunSeconds(1.1);
    EXPECT_EQ(Clock()->text(), "02:05");
    Time(114.0f, 125.0f);
    EXPECT_EQ(Clock()->text(), "00:11");
    EXPECT_EQ(Clock()->color(), engine::Color(1, 1, 1, 1));
    Time(115.0f, 125.0f);
    EXPECT_EQ(Clock()->text(), "00:10");
    const engine::Color red = Clock()->color();
    EXPECT_EQ(static_cast<int>(red.r * 255 + 0.5f), 255);
    EXPECT_EQ(static_cast<int>(red.g * 255 + 0.5f), 51);
    EXPECT_EQ(static_cast<int>(red.b * 255 + 0.5f), 51);
    // A report without its limit changes nothing.
    EventManger::Instance().Trigger(GameEvent::GAME_TIME, {engine::Value(120.0f)});
    EXPECT_EQ(Clock()->text(), "00:10");
}

TEST_F(BattleScreen, AddedTimeShowsTheRealGrowthAndCountsUpOverASecond)
{
    Time(8.0f, 60.0f);
    world.RunSeconds(1.1);
    EXPECT_EQ(Clock()->text(), "00:52");
    Time(10.0f, 65.0f);
    EXPECT_EQ(TextAt("Battle/TimePlusText"), "+3");
    EXPECT_FLOAT_EQ(GameWorld::Find("Battle/TimePlusText")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(Clock()->text(), "00:52");
    world.RunSeconds(0.5);
    EXPECT_EQ(Clock()->text(), "00:53");
    world.RunSeconds(0.6);
    EXPECT_EQ(Clock()->text(), "00:55");

    // A tick during a count-up shows its own value, and the count-up does not come back.
    Time(10.0f, 70.0f);
    EXPECT_EQ(TextAt("Battle/TimePlusText"), "+5");
    world.RunSeconds(0.3);
    Time(11.0f, 70.0f);
    EXPECT_EQ(Clock()->text(), "00:59");
    world.RunSeconds(1.0);
    EXPECT_EQ(Clock()->text(), "00:59");
}

TEST_F(BattleScreen, ThreeKillsOfOnePhysicsStepAcrossAWallClockSecondMakeOneTripleWord)
{
    EventRecorder multi(GameEvent::GAME_MULTIPLE_HIT);
    EventRecorder kills(GameEvent::TARGET_DESTROY);
    std::vector<engine::GameObject*> targets = battle_test::LiveTargetParts();
    ASSERT_GE(targets.size(), 3u);
    // A frame that runs no physics step: the kills before it and after it share the next step. At
    // 60 frames and 50 steps a second, one frame in six runs none.
    uint64_t steps = engine::Time::fixedStepCount();
    for (int i = 0; i < 12; ++i) {
        world.RunFrames(1);
        if (engine::Time::fixedStepCount() == steps) break;
        steps = engine::Time::fixedStepCount();
    }
    world.RunFrames(5);
    // The wall clock a hundredth before the game's second turns over (its seconds are rounded, so
    // at the half): that frame carries it past.
    constexpr int64_t kSecond = 10'000'000;
    world.host().SetUtcNowTicks((world.host().utcNowTicks() / kSecond + 1) * kSecond + kSecond / 2 - kSecond / 100);
    const uint64_t step = engine::Time::fixedStepCount();
    const int64_t before = static_cast<int64_t>(std::floor(DateTimeUtil::GetTimeNow()));
    ASSERT_TRUE(battle_test::ShootThrough(targets[0], 1000.0f));
    world.RunFrames(1);
    const int64_t after = static_cast<int64_t>(std::floor(DateTimeUtil::GetTimeNow()));
    ASSERT_TRUE(battle_test::ShootThrough(targets[1], 1000.0f));
    ASSERT_TRUE(battle_test::ShootThrough(targets[2], 1000.0f));
    ASSERT_EQ(Count(kills), 3);
    ASSERT_EQ(engine::Time::fixedStepCount(), step) << "the three kills fell within one physics step";
    ASSERT_EQ(after, before + 1) << "and on both sides of a wall-clock second";
    world.RunFrames(3);
    ASSERT_EQ(Count(multi), 1);
    EXPECT_EQ(engine::ArgInt(multi.calls[0], 0), 3);
    const auto words = Words();
    EXPECT_EQ(std::count(words.begin(), words.end(), "三杀"), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), "双杀"), 0);
    // A single kill makes no multi-kill.
    ASSERT_TRUE(world.RunUntil([] { return !battle_test::LiveTargetParts().empty(); }, 1200, "a live target"));
    ASSERT_TRUE(battle_test::ShootThrough(battle_test::LiveTargetParts().front(), 1000.0f));
    ASSERT_EQ(Count(kills), 4);
    world.RunFrames(3);
    EXPECT_EQ(Count(multi), 1);
}

TEST_F(BattleScreen, FailTargetWordsNameEachKindAndBadCountsDoNothing)
{
    auto& bus = EventManger::Instance();
    const char* expected[] = {"别打平民！", "那是炸药桶！", "小心闪光弹！", "墨汁炸弹！"};
    for (int type = 1; type <= 4; ++type) {
        bus.Trigger(GameEvent::HIT_FAIL_GAME_TARGET, {type});
        const auto words = Words();
        EXPECT_NE(std::find(words.begin(), words.end(), expected[type - 1]), words.end()) << type;
    }
    const size_t flying = Words().size();
    bus.Trigger(GameEvent::HIT_FAIL_GAME_TARGET, {5});
    bus.Trigger(GameEvent::HIT_FAIL_GAME_TARGET);
    bus.Trigger(GameEvent::GAME_MULTIPLE_HIT, {7});
    bus.Trigger(GameEvent::GAME_MULTIPLE_HIT, {1});
    EXPECT_EQ(Words().size(), flying);
}

TEST_F(BattleScreen, AKillWordRisesFromAboveTheCrosshair)
{
    EventManger::Instance().Trigger(GameEvent::DESTROY_TARGET_NORMAL);
    engine::Transform* parent = GameWorld::Find("Battle/Play/FlyWordObjParent")->transform();
    ASSERT_GE(parent->childCount(), 1);
    auto* view = Win<BattleWin>()->mUIResView();
    const glm::vec3 sight = view->FSObject->transform()->localPosition();
    EXPECT_EQ(parent->GetChild(parent->childCount() - 1)->localPosition().y, sight.y + 120.0f);
}

TEST_F(BattleScreen, TheAimTipHidesUnderTheFingerAndTheClockBlinksBetweenSubLevels)
{
    auto* view = Win<BattleWin>()->mUIResView();
    EXPECT_FLOAT_EQ(view->AimTipCanvasGroup->alpha, 1.0f);
    world.host().PointerDown(glm::vec2(320.0f, 700.0f));
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(view->AimTipCanvasGroup->alpha, 0.0f);
    world.host().PointerUp(glm::vec2(320.0f, 700.0f));
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(view->AimTipCanvasGroup->alpha, 1.0f);

    // The first group shot down: the clock blinks while the camera moves on, and is solid again
    // when the next sub-level begins.
    EventRecorder finish(GameEvent::SUB_LEVEL_FINISH);
    EventRecorder begin(GameEvent::SUB_LEVEL_BEGIN);
    ScriptedPlayer player(world);
    for (int i = 0; i < 6000 && finish.calls.empty(); ++i) player.PlayFrames(1);
    ASSERT_EQ(Count(finish), 1);
    world.RunSeconds(0.25);
    EXPECT_LT(view->TimeCanvasGroup->alpha, 0.9f) << "blinking";
    ASSERT_TRUE(world.RunUntil([&] { return Count(begin) == 1; }, 600, "the next sub-level"));
    EXPECT_FLOAT_EQ(view->TimeCanvasGroup->alpha, 1.0f);
    world.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(view->TimeCanvasGroup->alpha, 1.0f) << "solid while the sub-level runs";
}

TEST(BattleClock, ShowsTheStagesTimeFromItsFirstSubLevelAndBetweenSubLevels)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    Rec().Stage = 2;
    EventRecorder begin(GameEvent::SUB_LEVEL_BEGIN);
    EventRecorder finish(GameEvent::SUB_LEVEL_FINISH);
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(world.RunUntil([&] { return !begin.calls.empty(); }, 600, "the first sub-level"));
    EXPECT_EQ(TextAt("Battle/Clock/Time"), "00:45") << "the full time from the start, not a second later";
    // Two sub-levels played: the blinking clock between them shows the time left, never zero.
    ScriptedPlayer player(world);
    std::set<std::string> between;
    for (int i = 0; i < 20000 && begin.calls.size() < 3; ++i) {
        ASSERT_TRUE(player.PlayFrames(1));
        if (!finish.calls.empty() && finish.calls.size() == begin.calls.size()) between.insert(TextAt("Battle/Clock/Time"));
    }
    ASSERT_EQ(begin.calls.size(), 3u);
    ASSERT_FALSE(between.empty());
    for (const std::string& shown : between) {
        EXPECT_TRUE(shown.starts_with("00:4")) << shown;
    }
}

}  // namespace
