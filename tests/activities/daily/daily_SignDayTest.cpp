// What counts as one sign-in day in the booted game with the in-process peer: a video answer that
// arrives after the calendar was closed, and the device's time zone hopped back and forth while
// the server's clock stands still.

#include "tests/support/GameWorld.h"
#include "tests/activities/daily/daily_SignSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "activities/daily/SignWin.h"
#include "data/net/NetSender.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UIWindow.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "server/GameServer.h"
#include "tests/support/Payouts.h"
#include "tests/support/WorldQueries.h"

namespace {

using engine::Decimal;
using gametest::Rec;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

class SignDay : public ::testing::Test {
protected:
    void Boot(const gametest::WorldOptions& options = {})
    {
        // Best gun 5: the first slot's gold is 102,500. An empty bag earns no gold while a video
        // waits, so every coin counted comes from the calendar.
        ASSERT_NO_FATAL_FAILURE(signtest::BootToHall(world, options, win));
        gametest::EmptyBag();
    }
    void TearDown() override { world.reset(); }

    /// The server's clock at a UTC moment of 2024-03 (day, hour).
    void ServerAt(int day, int hour) { signtest::SetServerClock(*world, engine::DateTime(2024, 3, day, hour, 0, 0)); }
    void Open() { signtest::OpenCalendar(*world, *win); }
    void Close() { signtest::CloseCalendar(*world, *win); }
    int TodaySlot()
    {
        const auto& frames = win->mUIResView()->_outSideImgs;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<gametest::GameWorld> world;
    SignWin* win = nullptr;
};

TEST_F(SignDay, AVideoAnswerAfterTheCloseTookTheBaseBringsTheDayToFiveSharesAndTheNextSlotStays)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    ServerAt(11, 4);
    Open();
    const Decimal gold = Base().RealGold();
    // The video answers 12 s later: the 10 s watchdog gives the screen back first.
    engine::Settings::Global().Set("VideoAnswer", "success@12");
    ASSERT_TRUE(world->Tap("Sign/Panel/VideoBtn"));
    world->RunSeconds(10.5);
    ASSERT_FALSE(PlayerVideoProxy::Get()->IsRequestPending());
    Close();
    EXPECT_EQ(Base().RealGold() - gold, Decimal(102500));  // the base sign-in of the close
    ASSERT_EQ(Rec().Signature, 1u);
    world->RunSeconds(2.5);  // the late answer
    EXPECT_EQ(Base().RealGold() - gold, Decimal(5 * 102500));
    EXPECT_EQ(Rec().Signature, 1u);

    // The next server day offers the second slot.
    ServerAt(12, 4);
    Open();
    EXPECT_EQ(TodaySlot(), 1);
    EXPECT_EQ(Rec().Signature, 1u);
}

TEST_F(SignDay, HoppingTheTimeZoneMovesTheSignInDayForwardOnceNeverBackAndForth)
{
    // 04:00 UTC: 16:00 of the day before at UTC-12, 18:00 of the day at UTC+14.
    gametest::WorldOptions options;
    options.day = 9;
    options.hour = 16;
    options.localOffsetMinutes = -12 * 60;
    ASSERT_NO_FATAL_FAILURE(Boot(options));
    ServerAt(10, 4);
    Open();
    Close();
    ASSERT_EQ(Rec().Signature, 1u);

    int signIns = 0;
    const int zones[] = {14, -12, 14, -12, 14, -12, 14, -12};
    for (int hours : zones) {
        SCOPED_TRACE(hours);
        world->host().SetLocalOffsetMinutes(hours * 60);
        const uint32_t before = Rec().Signature;
        Open();
        Close();
        if (Rec().Signature != before) ++signIns;
    }
    // The first hop to UTC+14 reached the next day once; every later hop is the same day.
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(Rec().Signature, 2u);
    EXPECT_EQ(Rec().F, 0u) << "the first round completed by hopping";
}

}  // namespace
