// Stage battles through the battle window in the booted game, played with the pointer by the
// scripted player: the training of a fresh record, a won stage with the reward multiplier, a lost
// one with the revive offer and the powerful-bullet offer of the next battle, and the pause dialog.

#include "tests/battle/windows/windows_Support.h"

#include <gtest/gtest.h>

#include "battle/targets/FailGameTarget.h"
#include "battle/windows/BattleAssistanceWin.h"
#include "battle/windows/BattleLevelFailedWin.h"
#include "battle/windows/BattleReviveWin.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleWin.h"
#include "battle/windows/PauseWin.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/util/NativeUtil.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "server/GameServer.h"
#include "tests/battle/support/ThumbDrag.h"
#include "battle/targets/BoxTarget.h"
#include "battle/weapon/WeaponBase.h"
#include "battle/targets/LiveTarget.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/platform/Screen.h"

namespace {

using namespace battle_windows_test;
using gametest::EventRecorder;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;

// Both prefixes end in a slash so that a child's name can be appended directly.
constexpr const char* kSuccess = "BattleSuccess/Panel/";
constexpr const char* kMultiple = "BattleSuccess/Panel/Multiple/DoubleRewardBtn/State1/";

// While the guide points at a button, the button is found under the guide's box and not at its
// usual place: Lifted("BattleButton") gives "Guide/TargetBox/BattleButton", where a test past the
// guide taps "Hall/BattleButton".
std::string Lifted(const char* name)
{
    return std::string("Guide/TargetBox/").append(name);
}

// Stands outside the StageBattle fixture because that fixture finishes the first-run guide, and
// the guide is what this test plays through.
TEST(BattleStage, AFreshRecordTrainsWinsStageOneAndComesHomeWithItsRewards)
{
    GameWorld world;
    ASSERT_TRUE(world.BootToHall());
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find(Lifted("BattleButton")) != nullptr; }, 120,
                               "the hand on the battle button"));
    // The recorders and the two balances are set up before the tap, so everything the battle sends
    // or pays is measured from here.
    EventRecorder stageSuccess(EventName::EVENT_STAGE_SUCCESS);
    EventRecorder home(EventName::EVENT_BATTLE_RETURN_HALL);
    const engine::Decimal gold = Base().RealGold();
    const uint64_t diamonds = Base().RealDiamond();

    ASSERT_TRUE(world.Tap(Lifted("BattleButton")));
    // Checked without running further frames: the battle has to be open by the time the tap
    // returns.
    ASSERT_TRUE(ScriptedPlayer::InBattle());
    EXPECT_TRUE(Battle().IsInBattle());
    ScriptedPlayer player(world);
    ASSERT_TRUE(player.PlayBattle());
    EXPECT_EQ(player.okTaps(), 2) << "tutorial stages 3 and 4 wait for OK";

    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    EXPECT_EQ(TextAt(std::string(kSuccess).append("StageText")), "第1关");
    // The base reward is 100 gold and 2 diamonds. The multiplier's labels below show ten times
    // that, 1,000 shortened to "x1K" and 20.
    EXPECT_EQ(TextAt(std::string(kSuccess).append("RewardList/Row0/Amount")), "x100");
    EXPECT_EQ(TextAt(std::string(kSuccess).append("RewardList/Row1/Amount")), "x2");
    EXPECT_EQ(GameWorld::Find(std::string(kSuccess) + "RewardList/Row0")->transform()->localPosition().y, 40.0f);
    EXPECT_EQ(TextAt(std::string(kMultiple).append("Bubble/MultipleText")), "10倍");
    EXPECT_EQ(TextAt(std::string(kMultiple).append("Reward1Text")), "x1K");
    EXPECT_EQ(TextAt(std::string(kMultiple).append("Reward2Text")), "x20");
    // The opening clip credits the base reward.
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealGold() == gold + engine::Decimal(100); }, 120, "+100 gold"));
    EXPECT_EQ(Base().RealDiamond(), diamonds + 2);
    // The event carries the stage now reached and not the one just won: winning stage 1 sends 2,
    // the same number the record holds afterwards.
    EXPECT_TRUE(stageSuccess.calls.size() == 1 && engine::ArgUInt(stageSuccess.calls[0], 0) == 2u);
    EXPECT_EQ(Rec().Stage, 2u);

    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(Count(home), 1);
    EXPECT_FALSE(Battle().IsInBattle());
    // The hall is reported before the window is gone, so the closing gets its own wait.
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleSuccessWin"); }, 60, "the success window closed"));
    EXPECT_EQ(Base().RealGold(), gold + engine::Decimal(100)) << "nothing more without the multiplier";
    ASSERT_TRUE(
        world.RunUntil([] { return GameWorld::Find(Lifted("CallButton")) != nullptr; }, 300, "the hand on the buy button"));
    // The score reaches the server's board some time after the win. Until then a missing entry
    // reads as 0 and the wait goes on.
    ASSERT_TRUE(world.RunUntil([&] { return world.peer()->RankScore(NativeUtil::GetDeviceId(), 2).value_or(0) == 2; }, 300,
                               "the stage board at 2"));
    // Thirty further frames give a repeated event the chance to show up before the counts are
    // compared again.
    world.RunFrames(30);
    EXPECT_EQ(Count(home), 1);
    EXPECT_EQ(Count(stageSuccess), 1);
}

// Boots past the guide for the stage tests. Unlike the fixture for the result windows it leaves
// the character level alone, so a test that expects declines to be counted raises the level
// itself.
class StageBattle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
    }

    // A failed assertion returns from this helper only; the calling test goes on with the failure
    // recorded.
    void StartStage(uint32_t stage) { ASSERT_TRUE(StartStageFromHall(world, stage)); }

    GameWorld world;
    // Needs the world it is built from, so it has to stay declared after it.
    ScriptedPlayer player{world};
};

TEST_F(StageBattle, AWatchedMultiplierPaysTenTimesOnTopAndLeavesByItself)
{
    EventRecorder home(EventName::EVENT_BATTLE_RETURN_HALL);
    StartStage(2);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    EXPECT_EQ(TextAt(std::string(kSuccess).append("RewardList/Row0/Amount")), "x1.6K");
    EXPECT_EQ(TextAt(std::string(kSuccess).append("RewardList/Row1/Amount")), "x2");
    EXPECT_EQ(TextAt(std::string(kMultiple).append("Reward1Text")), "x16K");
    EXPECT_EQ(TextAt(std::string(kMultiple).append("Reward2Text")), "x20");
    // Read while the window is open but before its clip has paid, so the base reward and the
    // multiplied one are both counted from here: 1,600 + 16,000 = 17,600.
    const engine::Decimal gold = Base().RealGold();
    const uint64_t diamonds = Base().RealDiamond();
    ASSERT_TRUE(world.RunUntil([&] { return Base().RealGold() == gold + engine::Decimal(1600); }, 120, "+1,600"));
    EXPECT_EQ(Base().RealDiamond(), diamonds + 2);
    // The offer fades in a second after the base reward.
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleSuccess/Panel/Multiple/DoubleRewardBtn"); }, 240,
                               "the multiplier offer"));
    // Queued before the tap, since the tap starts the video.
    world.video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world.Tap("BattleSuccess/Panel/Multiple/DoubleRewardBtn"));
    ASSERT_TRUE(
        world.RunUntil([&] { return Base().RealGold() == gold + engine::Decimal(17600); }, 600, "+16,000 after the roll"));
    EXPECT_EQ(Base().RealDiamond(), diamonds + 22);
    EXPECT_EQ(PlayerKVProxy::CurrentGet("SMTN"), "1");
    EXPECT_FALSE(ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn")) << "the close button went with the video";
    // Read after the grant, because starting a video can itself reset this count; from here only
    // the way the window closes can change it.
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    // 2.5 s after the grant the window leaves by itself.
    world.RunSeconds(2.0);
    EXPECT_TRUE(WindowShown("BattleSuccessWin"));
    ASSERT_TRUE(world.RunUntil([&] { return Count(home) == 1; }, 240, "the hall"));
    EXPECT_EQ(Rec().Stage, 3u);
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined) << "taking the multiplier is no decline";
}

TEST_F(StageBattle, ALostLevelOffersARevivesThenTheFailureWindowAndTheNextBattleOffersPowerfulBullets)
{
    EventRecorder home(EventName::EVENT_BATTLE_RETURN_HALL);
    EventRecorder reload(GameEvent::EVENT_RELOAD_POWERFUL_BULLET.c_str());
    Rec().CharLevel = 3;  // declined offers count from this level on
    StartStage(2);
    const int declined = PlayerVideoProxy::Get()->DidNotWatchVideoCnt();
    // The player lets the clock run out.
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleReviveWin"); }, 20000, "the revive offer"));
    EXPECT_EQ(TextAt("BattleRevive/Panel/FailText"), "时间到了");
    EXPECT_EQ(TextAt("BattleRevive/Panel/TimeText"), "5");
    // Four whole seconds take the countdown from 5 to 1, and the extra tenth keeps the reading
    // clear of the moment the text changes.
    world.RunSeconds(4.1);
    EXPECT_EQ(TextAt("BattleRevive/Panel/TimeText"), "1");
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 240, "the failure window"));
    // Letting the offer run out counts as a decline, the same as turning it down.
    EXPECT_EQ(PlayerVideoProxy::Get()->DidNotWatchVideoCnt(), declined + 1);
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleWin"); }, 60, "the battle window closed"));
    EXPECT_EQ(TextAt("BattleLevelFailed/Panel/StageText"), "第2关");
    // The loss leaves this flag set, and the next battle opens with the powerful-bullet offer
    // because of it. The win at the end of the test has to clear it again.
    EXPECT_TRUE(Battle().isPrevGameLevelFail);
    ASSERT_TRUE(player.LeaveResult());
    EXPECT_EQ(Count(home), 1);
    // A lost level does not advance the record, so the battle started below is stage 2 again.
    EXPECT_EQ(Rec().Stage, 2u);

    // The next battle opens with the powerful-bullet offer, counting down from 15 s.
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleAssistanceWin"); }, 60, "the powerful-bullet offer"));
    EXPECT_EQ(TextAt("BattleAssistance/Panel/TimeText"), "15秒");
    world.RunSeconds(1.05);
    EXPECT_EQ(TextAt("BattleAssistance/Panel/TimeText"), "14秒");
    // The offer covers the battle: no pause beneath it.
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    world.RunFrames(30);
    EXPECT_FALSE(WindowShown("PauseWin"));
    // The answer has to be queued before GetButton is tapped.
    world.video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleAssistance/Panel/GetButton"); }, 60));
    ASSERT_TRUE(world.Tap("BattleAssistance/Panel/GetButton"));
    // The bullets are granted through this event, which must come once for the one watched video.
    ASSERT_TRUE(world.RunUntil([&] { return Count(reload) == 1; }, 600, "the powerful bullets"));
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleAssistanceWin"); }, 60, "the offer closed"));
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    EXPECT_FALSE(Battle().isPrevGameLevelFail);
}

TEST_F(StageBattle, ThePauseDialogStopsTheClockAndQuittingALevelShowsTheFailureWindow)
{
    EventRecorder pause(GameEvent::GAME_PAUSE);
    EventRecorder time(GameEvent::GAME_TIME);
    StartStage(2);
    world.RunSeconds(2.0);
    // There must have been ticks before the pause, or the unchanged number of ticks during it
    // would prove nothing.
    ASSERT_FALSE(time.calls.empty());
    EXPECT_EQ(TextAt("Battle/Clock/Time"), "00:43") << "stage 2's 45 s, 2 s in";
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    // The pause is announced when the dialog has finished opening and not at the tap, hence the
    // wait.
    ASSERT_TRUE(world.RunUntil([&] { return Count(pause) == 1; }, 60, "the pause after the opening"));
    // The event's first argument is true for a pause and false for a resume.
    EXPECT_TRUE(engine::ArgBool(pause.calls[0], 0));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const size_t ticks = time.calls.size();
    // Frames go on running while the time scale is 0, so this shows that the battle clock stops
    // even though the game loop does not.
    world.RunFrames(120);
    EXPECT_EQ(time.calls.size(), ticks) << "the clock stands";
    // Resume by the backdrop, then quit from a second dialog.
    ASSERT_TRUE(world.Tap("Pause/Panel/CloseButton"));
    // No wait here: the resume event and the normal time scale must both be in place when the tap
    // returns.
    ASSERT_EQ(Count(pause), 2);
    EXPECT_FALSE(engine::ArgBool(pause.calls[1], 0));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    world.RunSeconds(0.5);
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    // The third event is the second dialog's pause, after one pause and one resume.
    ASSERT_TRUE(world.RunUntil([&] { return Count(pause) == 3; }, 60));
    ASSERT_TRUE(world.Tap("Pause/Panel/QuitButton"));
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleLevelFailedWin"); }, 120, "the failure window"));
    EXPECT_FALSE(WindowShown("BattleReviveWin")) << "giving up is no time-out";
    ASSERT_TRUE(player.LeaveResult());
    // Quitting leaves the record on the same stage.
    EXPECT_EQ(Rec().Stage, 2u);
}

TEST_F(StageBattle, AResumeDuringThePauseDialogsOpeningLeavesTheBattleRunning)
{
    EventRecorder pause(GameEvent::GAME_PAUSE);
    StartStage(2);
    world.RunSeconds(1.0);
    ASSERT_TRUE(world.Tap("Battle/OptionButton", 0));
    // Waits only until the close button exists, not until the pause is announced, so the tap lands
    // while the dialog is still opening.
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Pause/Panel/CloseButton") != nullptr; }, 60));
    ASSERT_TRUE(world.Tap("Pause/Panel/CloseButton", 0));
    // Long enough for a pause left over from the interrupted opening to arrive; if one did, the
    // time scale below would be 0.
    world.RunFrames(40);
    EXPECT_FALSE(WindowShown("PauseWin"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The last word on the pause is "running".
    ASSERT_FALSE(pause.calls.empty());
    EXPECT_FALSE(engine::ArgBool(pause.calls.back(), 0));
    // And the dialog opens and closes normally afterwards.
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    ASSERT_TRUE(world.RunUntil([&] { return engine::Time::timeScale() == 0.0f; }, 120, "the pause"));
    ASSERT_TRUE(world.Tap("Pause/Panel/CloseButton"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StageBattle, ThePowerfulBulletOfferCountsATimeOutAndAFailedVideoButNotItsClose)
{
    EventRecorder cancel(GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET.c_str());
    Rec().CharLevel = 3;
    auto video = PlayerVideoProxy::Get();
    // declines: added to the count; a started video first clears it (the forced-play rule).
    struct Case {
        const char* what;
        int declines;
        bool clears;
    };
    for (const Case c : {Case{"time-out", 1, false}, Case{"video error", 1, true}, Case{"close", 0, false}}) {
        SCOPED_TRACE(c.what);
        // Set by hand, so the offer opens without a battle having to be lost first. It must be set
        // before the stage starts.
        Battle().isPrevGameLevelFail = true;
        // The cases share one world and one video proxy, so both starting values are read anew in
        // every round.
        const int declined = video->DidNotWatchVideoCnt();
        const int cancels = Count(cancel);
        StartStage(2);
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("BattleAssistance/Panel/GetButton"); }, 120));
        // The time-out case has no branch: nothing is tapped and the offer runs down by itself.
        if (std::string(c.what) == "video error") {
            world.video().Push(VideoAnswer::Error);
            ASSERT_TRUE(world.Tap("BattleAssistance/Panel/GetButton"));
        } else if (std::string(c.what) == "close") {
            ASSERT_TRUE(world.Tap("BattleAssistance/Panel/CloseButton"));
        }
        // All three answers end in the same cancel event, so the decline count is what tells them
        // apart. The bound has to cover the offer's full 15 seconds.
        ASSERT_TRUE(world.RunUntil([&] { return Count(cancel) == cancels + 1; }, 1200, "the offer's answer"));
        EXPECT_EQ(video->DidNotWatchVideoCnt(), (c.clears ? 0 : declined) + c.declines);
        ASSERT_TRUE(world.RunUntil([] { return !WindowShown("BattleAssistanceWin"); }, 60));
        // Back to the hall by giving up.
        ASSERT_TRUE(world.Tap("Battle/OptionButton"));
        ASSERT_TRUE(world.RunUntil([] { return ScriptedPlayer::Touchable("Pause/Panel/QuitButton"); }, 120));
        ASSERT_TRUE(world.Tap("Pause/Panel/QuitButton"));
        // Each round has to end in the hall, because the next one starts its stage from there.
        ASSERT_TRUE(player.LeaveResult());
    }
}

TEST_F(StageBattle, ShootingATargetThatMustNotBeShotOffersTheReviveWithItsReason)
{
    StartStage(2);
    // The thumb drags the sight onto the first live fail target and holds it there.
    glm::vec2 finger(320.0f, 700.0f);
    world.host().PointerDown(finger);
    for (int i = 0; i < 20000 && !WindowShown("BattleReviveWin"); ++i) {
        // Looked up again every frame, since targets die and new ones come. It stays null while no
        // live fail target is around, and is passed on like that.
        engine::Transform* aim = nullptr;
        for (FailGameTarget* t : engine::GameObject::FindObjectsOfType<FailGameTarget>()) {
            if (!t->dead() && t->normalObject) aim = t->normalObject->transform();
        }
        const glm::vec2 next = battle_test::DragStepTowards(finger, aim);
        // A long drag would carry the finger off the window. It is lifted, one frame passes so
        // that the release is seen, and it is set down at the starting point again.
        if (next.x < 0 || next.y < 0 || next.x > 640 || next.y > 1200) {
            world.host().PointerUp(finger);
            world.RunFrames(1);
            finger = glm::vec2(320.0f, 700.0f);
            world.host().PointerDown(finger);
        } else if (next != finger) {
            world.host().PointerMove(next);
            finger = next;
        }
        // One frame per step, so the sight can follow each move before the next one is worked out.
        world.RunFrames(1);
    }
    world.host().PointerUp(finger);
    ASSERT_TRUE(WindowShown("BattleReviveWin"));
    // The same window opens after a time-out, so it is the reason text that proves the forbidden
    // hit ended this battle.
    EXPECT_EQ(TextAt("BattleRevive/Panel/FailText"), "击中了禁止射击的目标");
}

TEST_F(StageBattle, WithTheDaysRevivesUsedALossGoesStraightToTheFailureWindow)
{
    // Twenty revives use up the day's allowance. With some left, the same idling ends at the
    // revive offer.
    Rec().DailyStageReviveNum = 20;
    StartStage(2);
    ASSERT_TRUE(player.IdleUntil([] { return WindowShown("BattleLevelFailedWin"); }, 20000, "the failure window"));
    EXPECT_FALSE(WindowShown("BattleReviveWin"));
}

TEST_F(StageBattle, ASecondStartWhileTheWindowIsOpenOnlyLogs)
{
    EventRecorder start(GameEvent::GAME_START);
    StartStage(2);
    // No button of the game reaches the battle while it is open: the second start is asked directly.
    BattleWin::ShowBattle(GamePlayType::Stage, GameModeType::Level);
    world.RunFrames(5);
    // The second call must not start another battle, so a single start event remains.
    EXPECT_EQ(Count(start), 1);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("BattleSuccessWin"); }, 120, "the success window"));
    EXPECT_EQ(Rec().Stage, 3u) << "one stage per battle";
}

}  // namespace

namespace {

TEST(BattleAim, HeldOnTheAimPointTheGunsShotsStrikeTheChest)
{
    // The point the desktop trace and the test players aim at is the middle of the chest's hit
    // box; its base (where the chest stands) let about two shots in five pass under it.
    gametest::WorldOptions options;
    options.seed = 4;  // stage 2 brings a chest
    GameWorld world(options);
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    ASSERT_TRUE(StartStageFromHall(world, 2));
    glm::vec2 finger(320.0f, 700.0f);
    world.host().PointerDown(finger);
    BoxTarget* chest = nullptr;
    WeaponBase* gun = nullptr;
    // held counts the frames since the chest was found, and hits the frames among them in which
    // its health fell.
    int held = 0, shots = 0, hits = 0;
    float hp = 0.0f;
    // Stops after 300 frames with a chest, when the battle ends, or after 6,000 frames in case no
    // chest turns up.
    for (int i = 0; i < 6000 && held < 300 && ScriptedPlayer::InBattle(); ++i) {
        glm::vec3 point;
        if (FirstLiveTargetAimPoint(point)) {
            engine::Camera* cam = engine::Camera::main();
            const glm::vec3 s = cam->WorldToScreenPoint(point);
            // The drag is the distance on screen from the sight's centre to the aim point, scaled
            // by the screen's density. At 192 dpi an offset of 20 pixels becomes a drag of 40.
            glm::vec2 drag =
                (glm::vec2(s.x, s.y) - glm::vec2(WeaponCameraControl::centerX, WeaponCameraControl::GetCenterY())) *
                (engine::Screen::dpi() / 96.0f);
            // Caps one frame's drag at 60 and keeps its direction: (120, 0) becomes (60, 0). The
            // division happens only for lengths above 60, so it never meets a zero.
            if (glm::length(drag) > 60.0f) drag *= 60.0f / glm::length(drag);
            const glm::vec2 next = finger + drag;
            // Leaving the window is handled by lifting the finger and pressing again at the start,
            // with a frame in between.
            if (next.x < 0 || next.y < 0 || next.x > 640 || next.y > 1200) {
                world.host().PointerUp(finger);
                world.RunFrames(1);
                finger = glm::vec2(320.0f, 700.0f);
                world.host().PointerDown(finger);
            } else if (next != finger) {
                world.host().PointerMove(next);
                finger = next;
            }
        }
        if (!chest) {
            for (BoxTarget* b : engine::GameObject::FindObjectsOfType<BoxTarget>()) {
                // Only a live chest that has started and has its hit target will do.
                if (!b->dead() && b->started() && b->hitTarget) chest = b;
            }
            gun = engine::GameObject::FindObjectOfType<WeaponBase>();
            if (chest && gun) {
                // It outlives the count: every shot that strikes it takes health away.
                chest->HP = 1e6f;
                hp = chest->HP;
                // Stores the gun's count negated, so adding the final count after the loop leaves
                // just the shots fired since: -7 + 25 = 18.
                shots = -gun->shotCount();
            } else {
                // Chest and gun are taken together or not at all. Dropping the chest makes the
                // next frame search again, and means a chest that is set implies a gun that is
                // set.
                chest = nullptr;
            }
        }
        world.RunFrames(1);
        if (chest) {
            ++held;
            if (chest->HP < hp) ++hits;
            // The health is carried forward each frame, so one strike is counted once and not in
            // every frame after it.
            hp = chest->HP;
        }
    }
    world.host().PointerUp(finger);
    // Comes before the gun is used below, because the gun is known to exist only when a chest was
    // found.
    ASSERT_NE(chest, nullptr) << "no chest came";
    ASSERT_EQ(held, 300) << "the battle ended while the chest was held";
    shots += gun->shotCount();
    // Too few shots would make the comparison below meaningless, since it allows one miss.
    ASSERT_GE(shots, 10);
    // The first shot may leave while the sight is still on its way.
    EXPECT_GE(hits, shots - 1) << hits << " of " << shots << " shots struck the chest";
}

}  // namespace
