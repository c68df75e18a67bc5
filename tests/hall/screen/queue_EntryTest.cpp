// The pop-ups the hall opens by itself after start-up, over a real second start of the booted
// game three hours after the first: the offline income pays once, the queue goes on to the
// sign-in and the wheel as far as they exist, a guide holds the queue back and the absence is
// paid at once, and a window that is already open is never opened again.

#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/economy/BagItem.h"
#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "hall/videos/OfflineWin.h"
#include "hall/screen/PlayerBeginProxy.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

namespace {

using engine::Decimal;
using gametest::EventRecorder;
using gametest::Rec;
using gametest::WindowShown;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
PlayerBeginProxy& Queue()
{
    return *GameDB::Instance().PlayerBeginProxy;
}
OfflineWin* Offline()
{
    return PanelManager::Instance()->GetWindow<OfflineWin>();
}

/// Shows of a view since the recorder started.
int ShowsOf(const EventRecorder& shows, ViewName view)
{
    int n = 0;
    for (const auto& args : shows.calls) n += engine::ArgInt(args, 0) == static_cast<int>(view) ? 1 : 0;
    return n;
}

/// Gold the guns' own output ticks credited.
Decimal Ticks(const EventRecorder& outputs)
{
    Decimal sum;
    for (const auto& args : outputs.calls) sum += engine::ArgDecimal(args, 1);
    return sum;
}

class EntryQueue : public ::testing::Test {
protected:
    void TearDown() override
    {
        shows.reset();
        outputs.reset();
        world.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    /// A first start past the first-run guide with best gun 10 and the bag [10, 10, 8] (1,152 gold
    /// a second), changed by seed, ended by a quit; then a second start three hours later, booted
    /// with the recorders listening. Returns the gold saved at the quit.
    Decimal RestartThreeHoursLater(const std::function<void(PlayerSimpleData&)>& seed = {})
    {
        gametest::WorldOptions first = gametest::WithoutPeer();
        first.dataName = "queue_entry_" + std::to_string(::getpid());
        Decimal saved;
        {
            gametest::GameWorld one(first);
            dir = one.dataDir();
            EXPECT_TRUE(one.BootToHall());
            one.FinishFirstRunGuide();
            Rec().MyGunMaxLevel = 10;
            PlayerMixProxy& mix = Mix();
            for (int i = 0; i < 12; ++i) {
                BagItem* slot = mix.GetBagByIndex(i);
                slot->ClearGun();
                slot->IsUnlock = i < 6;
            }
            mix.GetBagByIndex(0)->Birth(10);
            mix.GetBagByIndex(1)->Birth(10);
            mix.GetBagByIndex(2)->Birth(8);
            if (seed) seed(Rec());
            one.RunFrames(2);
            saved = Base().RealGold();
            one.host().Quit();
        }
        gametest::WorldOptions second = first;
        second.hour += 3;
        world = std::make_unique<gametest::GameWorld>(second);
        shows = std::make_unique<EventRecorder>(EventName::EVENT_GAME_UI_SHOW);
        outputs = std::make_unique<EventRecorder>(EventName::EVENT_ROLE_OUTPUT);
        // Frame by frame, noting what the frame that restarts the output adds (the pay-out).
        world->SetAfterFrame([this] {
            if (!GameDB::HasInstance() || !GameDB::Instance().IsInitComplete || !GameDB::Instance().PlayerMixProxy) return;
            const bool running = Mix().IsActiveLoopRunning();
            if (running && !wasRunning && seen) entryDelta = Base().RealGold() - lastGold - (Ticks(*outputs) - lastTicks);
            wasRunning = running;
            seen = true;
            lastGold = Base().RealGold();
            lastTicks = Ticks(*outputs);
        });
        EXPECT_TRUE(world->BootToHall());
        return saved;
    }

    /// Runs frames until the offline gold is paid (the guns' output restarts in that frame) and
    /// returns what that frame added beyond the guns' own ticks.
    Decimal RunUntilPaid(int maxFrames = 600)
    {
        if (!world->RunUntil([this] { return entryDelta.has_value(); }, maxFrames, "the offline pay-out")) return Decimal();
        return *entryDelta;
    }

    std::unique_ptr<gametest::GameWorld> world;
    std::unique_ptr<EventRecorder> shows;
    std::unique_ptr<EventRecorder> outputs;
    std::filesystem::path dir;
    /// What the frame that restarted the output during the boot added beyond the guns' ticks.
    std::optional<Decimal> entryDelta;
    bool wasRunning = false;
    bool seen = false;
    Decimal lastGold, lastTicks;
};

TEST_F(EntryQueue, TheOfflinePopUpOpensByItselfAtTheSecondStartAndPaysOnce)
{
    RestartThreeHoursLater();
    EXPECT_FALSE(entryDelta.has_value());  // nothing paid before the pop-up
    ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive(); }, 600, "the offline pop-up opens"));
    EXPECT_TRUE(Queue().IsBeginActive());
    EXPECT_EQ(Offline()->mUIResView()->OfflineRewardText->text(), "8.2M");
    EXPECT_EQ(Offline()->mOfflineTime, Decimal(7200));
    EXPECT_EQ(RunUntilPaid(), Decimal(8294400));
    EXPECT_TRUE(Offline()->IsPaid());

    // Closing it moves the queue on to today's sign-in, still open on this record.
    world->RunSeconds(1.0);
    ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Offline()->IsActive(); }, 300, "the pop-up closes"));
    UIWindow* sign = PanelManager::Instance()->GetWindowByName("SignWin");
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(world->RunUntil([sign] { return sign->IsActive(); }, 300, "the sign-in opens"));
    EXPECT_EQ(ShowsOf(*shows, ViewName::Offline), 1);
    sign->Hide();
    ASSERT_TRUE(world->RunUntil([sign] { return !sign->IsActive(); }, 300, "the sign-in closes"));
    // The sign-in was opened by the queue, so no wheel follows it in this run.
    EXPECT_FALSE(Queue().IsBeginActive());
    EXPECT_TRUE(Queue().ViewNames().empty());

    // A pause and a resume later, nothing is offered or paid again.
    world->host().PauseFor(10.0);
    world->RunFrames(30);
    EXPECT_FALSE(Offline()->IsActive());
    EXPECT_EQ(ShowsOf(*shows, ViewName::Offline), 1);
}

TEST_F(EntryQueue, APauseBeforeThePopUpHasPaidPaysItOnceBeforeTheSave)
{
    RestartThreeHoursLater();
    ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive(); }, 600, "the offline pop-up opens"));
    ASSERT_FALSE(Offline()->IsPaid());
    const double away = Rec().PrevActiveTime;
    // The pause pays the open pop-up's absence before it saves, so the save's stamp loses nothing.
    world->host().Pause();
    EXPECT_TRUE(Offline()->IsPaid());
    world->host().Resume();
    // Paid once: neither the resume nor the opening's end pays it again.
    EXPECT_EQ(RunUntilPaid(), Decimal(8294400));
    EXPECT_GT(Rec().PrevActiveTime, away);
    const Decimal gold = Base().RealGold();
    const Decimal ticks = Ticks(*outputs);
    world->RunFrames(60);
    EXPECT_EQ(Base().RealGold() - gold - (Ticks(*outputs) - ticks), Decimal(0));
}

/// The queue's own pop-ups after the offline one: the calendar (today's sign-in not taken) and
/// then no wheel, which never follows a calendar the queue opened in the same run.
void CloseCalendarAndSeeTheQueueEnd(gametest::GameWorld& world)
{
    ASSERT_TRUE(world.RunUntil([] { return WindowShown("SignWin"); }, 300, "the calendar after the pop-up"));
    EXPECT_FALSE(Offline()->IsActive());
    EXPECT_TRUE(Queue().IsBeginActive());
    ASSERT_TRUE(world.RunUntil([] { return gametest::ScriptedPlayer::Touchable("Sign/Panel/CloseButton"); }, 300));
    ASSERT_TRUE(world.Tap("Sign/Panel/CloseButton"));
    ASSERT_TRUE(world.RunUntil([] { return !WindowShown("SignWin"); }, 300, "the calendar closes"));
    world.RunFrames(60);
    EXPECT_FALSE(WindowShown("LuckyWin"));
    EXPECT_FALSE(Queue().IsBeginActive());
}

TEST_F(EntryQueue, ClosesOpenTheSignInAndTheWheelStaysShutAfterIt)
{
    // Today's sign-in is not taken and the wheel has its free spins: both are queued.
    RestartThreeHoursLater();
    ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive() && Offline()->IsPaid(); }, 600, "offline pop-up"));
    EXPECT_FALSE(WindowShown("SignWin"));
    EXPECT_EQ(Queue().ViewNames(), (std::vector<ViewName>{ViewName::Offline, ViewName::Sign, ViewName::Lucky}));

    // An unrelated window closing does not move the queue.
    UIWindow* shop = PanelManager::Instance()->GetWindowByName("ShopWin");
    shop->Show();
    ASSERT_TRUE(world->RunUntil([&] { return shop->IsActive() && shop->isCanHide(); }, 300, "the shop"));
    shop->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !shop->IsActive(); }, 300, "the shop closes"));
    world->RunFrames(10);
    EXPECT_FALSE(WindowShown("SignWin"));
    EXPECT_EQ(Queue().ViewNames().size(), 3u);

    ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
    ASSERT_NO_FATAL_FAILURE(CloseCalendarAndSeeTheQueueEnd(*world));
    EXPECT_EQ(ShowsOf(*shows, ViewName::Offline), 1);
}

TEST_F(EntryQueue, AQueuedWindowClosingOutOfTurnRetriesTheFirstWithoutOpeningItAgain)
{
    RestartThreeHoursLater();
    ASSERT_TRUE(world->RunUntil([] { return Offline()->IsActive(); }, 600, "offline pop-up"));
    EXPECT_EQ(RunUntilPaid(), Decimal(8294400));
    // The wheel, shown by other means, closes while the offline pop-up is still first: its entry
    // goes, and the offline pop-up, still open, is neither opened nor paid again.
    UIWindow* wheel = PanelManager::Instance()->GetWindowByName("LuckyWin");
    wheel->Show();
    ASSERT_TRUE(world->RunUntil([&] { return wheel->IsActive() && wheel->isCanHide(); }, 300, "the wheel"));
    wheel->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !wheel->IsActive(); }, 300, "the wheel closes"));
    EXPECT_EQ(Queue().ViewNames(), (std::vector<ViewName>{ViewName::Offline, ViewName::Sign}));
    const Decimal gold = Base().RealGold();
    const Decimal ticks = Ticks(*outputs);
    world->RunFrames(30);
    EXPECT_EQ(ShowsOf(*shows, ViewName::Offline), 1);
    EXPECT_EQ(Base().RealGold() - gold - (Ticks(*outputs) - ticks), Decimal(0));
    ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
    ASSERT_NO_FATAL_FAILURE(CloseCalendarAndSeeTheQueueEnd(*world));
    EXPECT_EQ(ShowsOf(*shows, ViewName::Offline), 1);
}

TEST_F(EntryQueue, ADueGuidePaysTheAbsenceAtEntryWithoutAPopUp)
{
    struct Case {
        const char* name;
        std::function<void(PlayerSimpleData&)> seed;
    };
    const std::vector<Case> cases = {
        {"challenge guide (stage 10, step 4)",
         [](PlayerSimpleData& r) {
             r.Stage = 10;
             r.GuideStep = 4;
         }},
        {"first-run guide at step 2", [](PlayerSimpleData& r) { r.GuideStep = 2; }},
        // One piece owned, none equipped: the attachment guide is due (granted through the
        // inventory, which writes its own counts at the save).
        {"attachment guide", [](PlayerSimpleData&) { GameDB::Instance().PlayerPendantProxy->AddPendant(300011, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entryDelta.reset();
        wasRunning = false;
        seen = false;
        RestartThreeHoursLater(c.seed);
        ASSERT_TRUE(entryDelta.has_value());
        EXPECT_EQ(*entryDelta, Decimal(8294400));
        world->RunFrames(60);
        EXPECT_EQ(ShowsOf(*shows, ViewName::Offline), 0);
        EXPECT_FALSE(Queue().IsBeginActive());
        EXPECT_FALSE(Mix().IsHaveOfflineReward());
        EXPECT_TRUE(Mix().IsActiveLoopRunning());
        shows.reset();
        outputs.reset();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

}  // namespace
