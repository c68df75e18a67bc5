// The offline pop-up pays the time away once however it leaves, the moment it opened included:
// after a real second start ten minutes on, and after absences from a running game, closed by its
// button, a watched or a failed video, or a hide-all; a video that answers while it closes
// brings the total to the multiplied amount, no more. Once paid the last-active stamp runs on, so
// minutes played afterwards are never paid as time away.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Payouts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "hall/videos/OfflineWin.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using engine::Decimal;
using gametest::EventRecorder;
using gametest::GameWorld;
using gametest::TickedGold;
using gametest::VideoAnswer;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
OfflineWin* Offline()
{
    return PanelManager::Instance()->GetWindow<OfflineWin>();
}

/// Four level-10 guns: (4 x 2560) / 5 = 2048 gold a second away.
constexpr int kGoldPerSecondAway = 2048;

/// Seconds since 1970 of the world's injected UTC clock.
double UtcSeconds(GameWorld& world)
{
    return static_cast<double>(world.host().utcNowTicks() - 621355968000000000LL) / 1e7;
}

/// Taps an object through the pointer input in the next frame (for use between frames).
bool TapSoon(GameWorld& world, const char* path)
{
    engine::GameObject* object = GameWorld::Find(path);
    glm::vec2 at;
    if (!object || !GameWorld::ScreenPointOf(*object, at)) return false;
    world.host().Tap(at);
    return true;
}

class OfflineLeave : public gametest::PayoutTest {
protected:
    /// The gold the board holds now, less its guns' own ticks since the recorder started.
    Decimal GoldLessTicks() const { return Base().RealGold() - TickedGold(*outputs); }

    /// Plays on for a while, then steps out and back at once: the stamp followed the play, so no
    /// time away is offered.
    void PlayThenStepOutBriefly(double seconds)
    {
        ASSERT_TRUE(world->RunSeconds(seconds));
        world->host().PauseFor(1.0);
        world->RunSeconds(1.0);
        EXPECT_FALSE(Offline()->IsBindUI()) << "offered again for " << Offline()->mOfflineTime.ToString() << " s away";
        EXPECT_NEAR(Rec().PrevActiveTime, UtcSeconds(*world), 5.5);
    }
};

}  // namespace

TEST_F(OfflineLeave, ClosedAsItOpensAfterASecondStartItPaysOnceAndTheMinutesPlayedAfterAreNotTimeAway)
{
    gametest::WorldOptions options = gametest::WithoutPeer();
    options.dataName = "offline_leave_" + std::to_string(::getpid());
    double quitAt = 0.0;
    {
        GameWorld first(options);
        dir = first.dataDir();
        ASSERT_TRUE(first.BootToHall());
        first.FinishFirstRunGuide();
        gametest::FillProducingSlots(4, 10);
        ASSERT_TRUE(first.RunSeconds(3.0));
        quitAt = UtcSeconds(first);
        first.host().Quit();
    }
    // Ten minutes after the first start: less than ten minutes away.
    options.minute += 10;
    world = std::make_unique<GameWorld>(options);
    outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
    // The close button is tapped in the frame the pop-up first shows, deep in its opening.
    bool tapped = false;
    Decimal atShow;
    world->SetAfterFrame([&] {
        if (tapped || !PanelManager::InstanceIfAlive() || !Offline() || !Offline()->IsActive()) return;
        tapped = TapSoon(*world, "Offline/Panel/CloseButton");
        atShow = GoldLessTicks();
    });
    ASSERT_TRUE(world->BootToHall());
    ASSERT_TRUE(world->RunUntil([&] { return tapped; }, 600, "the offline pop-up"));
    world->SetAfterFrame({});
    ASSERT_TRUE(world->RunUntil([] { return !Offline()->IsBindUI(); }, 300, "the pop-up closed"));

    const Decimal away = Offline()->mOfflineTime;
    EXPECT_GT(away.ToDouble(), 300.0);
    EXPECT_LE(away.ToDouble(), UtcSeconds(*world) - quitAt);
    EXPECT_EQ(Offline()->mRewardValue, Decimal::Floor(Decimal(kGoldPerSecondAway) * away));
    EXPECT_EQ(GoldLessTicks(), atShow + Offline()->mRewardValue) << "the time away paid exactly once";
    EXPECT_TRUE(Mix().IsActiveLoopRunning());

    ASSERT_NO_FATAL_FAILURE(PlayThenStepOutBriefly(120.0));
}

namespace {

/// One way of leaving the pop-up, taken in the frames after it first shows.
struct Leave {
    const char* name;
    VideoAnswer answer;
    /// Offline gold paid on top of the time away, in multiples of it.
    int videoTimes;
    std::function<void(GameWorld&)> act;
};

}  // namespace

TEST_F(OfflineLeave, EveryWayThePopUpLeavesAsItOpensPaysTheTimeAwayOnce)
{
    world = std::make_unique<GameWorld>(gametest::WithoutPeer());
    ASSERT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    gametest::FillProducingSlots(4, 10);
    world->RunFrames(2);
    outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
    auto tap = [](const char* path) { return [path](GameWorld& w) { ASSERT_TRUE(TapSoon(w, path)); }; };
    const Leave leaves[] = {
        {"the close button", VideoAnswer::Success, 0, tap("Offline/Panel/CloseButton")},
        {"the five-times video, watched", VideoAnswer::Success, 5, tap("Offline/Panel/DoubleButton")},
        {"the five-times video, failed, then the close button", VideoAnswer::Error, 0,
         [](GameWorld& w) {
             ASSERT_TRUE(TapSoon(w, "Offline/Panel/DoubleButton"));
             w.RunFrames(2);
             ASSERT_TRUE(w.RunUntil([] { return !PlayerVideoProxy::Get()->IsRequestPending(); }, 300, "the answer"));
             w.RunSeconds(1.0);
             ASSERT_TRUE(w.Tap("Offline/Panel/CloseButton"));
         }},
        {"a hide-all", VideoAnswer::Success, 0, [](GameWorld&) { PanelManager::Instance()->HideAll(); }},
    };
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.name);
        world->video().SetDefault(leave.answer);
        const Decimal before = GoldLessTicks();
        world->host().PauseFor(600.0);
        ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive(); }, 120, "the offline pop-up"));
        ASSERT_EQ(Offline()->mRewardValue, Decimal(600 * kGoldPerSecondAway));
        leave.act(*world);
        ASSERT_TRUE(world->RunUntil([] { return !Offline()->IsBindUI(); }, 600, "the pop-up closed"));
        world->RunSeconds(3.0);  // the coins of a video reward land
        EXPECT_EQ(GoldLessTicks() - before, Decimal(600 * kGoldPerSecondAway * (1 + leave.videoTimes)));
        EXPECT_TRUE(Mix().IsActiveLoopRunning());
    }
    ASSERT_NO_FATAL_FAILURE(PlayThenStepOutBriefly(60.0));
}

TEST_F(OfflineLeave, AVideoAnsweringWhileThePopUpClosesBringsTheTotalToTheMultipliedAmountOnly)
{
    // The answer comes 15 s after the press; the watchdog gives the pop-up back at 10 s, and the
    // player closes it just before the answer, which lands during the close.
    struct Case {
        const char* what;
        const char* button;
        int times;
    };
    const Case cases[] = {{"the multiplier", "Offline/Panel/MultipleRollingBtn", 10},
                          {"the five-times video", "Offline/Panel/DoubleButton", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outputs.reset();
        world.reset();
        world = std::make_unique<GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        gametest::FillProducingSlots(4, 10);
        world->RunFrames(2);
        outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
        const Decimal before = GoldLessTicks();
        world->host().PauseFor(600.0);
        ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive() && Offline()->IsPaid(); }, 300, "the pop-up"));
        const Decimal base(600 * kGoldPerSecondAway);
        ASSERT_EQ(Offline()->mRewardValue, base);
        world->RunSeconds(0.5);
        engine::Settings::Global().Set("VideoAnswer", "success@15");
        ASSERT_TRUE(world->Tap(c.button));
        world->RunSeconds(10.5);
        ASSERT_FALSE(PlayerVideoProxy::Get()->IsRequestPending());
        ASSERT_TRUE(world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("Offline/Panel/CloseButton"); }, 240,
                                    "the close button"));
        world->RunSeconds(14.9 - 10.5);
        ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([] { return !Offline()->IsBindUI(); }, 600, "the pop-up closed"));
        world->RunSeconds(3.0);
        EXPECT_EQ((GoldLessTicks() - before).ToString(), (base * Decimal(c.times)).ToString());
        engine::Settings::Global().Set("VideoAnswer", "");
    }
}

TEST_F(OfflineLeave, AnAbsenceRightAfterAPaymentPaysOnlyItsOwnTime)
{
    world = std::make_unique<GameWorld>(gametest::WithoutPeer());
    ASSERT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    gametest::FillProducingSlots(4, 10);
    world->RunFrames(2);
    outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
    world->video().SetDefault(VideoAnswer::Success);

    // Ten minutes away, paid by the close button; then away again at once, for seven minutes.
    const Decimal before = GoldLessTicks();
    world->host().PauseFor(600.0);
    ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive(); }, 120, "the first offline pop-up"));
    ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Offline()->IsBindUI(); }, 300, "the first pop-up closed"));
    world->host().PauseFor(420.0);
    ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive(); }, 120, "the second offline pop-up"));
    EXPECT_NEAR(Offline()->mOfflineTime.ToDouble(), 420.0, 2.0) << "the first absence counted again";
    ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Offline()->IsBindUI(); }, 300, "the second pop-up closed"));
    world->RunSeconds(1.0);
    const double paid = (GoldLessTicks() - before).ToDouble();
    EXPECT_NEAR(paid, (600.0 + 420.0) * kGoldPerSecondAway, 3.0 * kGoldPerSecondAway);
}
