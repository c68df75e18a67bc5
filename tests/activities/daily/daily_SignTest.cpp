// The daily sign-in calendar in the booted game with the in-process peer: the server's clock moved
// day by day through the peer, the calendar opened as the hall opens it, and its buttons tapped.

#include "tests/support/GameWorld.h"
#include "tests/activities/daily/daily_SignSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "activities/daily/SignWin.h"
#include "data/net/NetSender.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/ui/PanelManager.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "server/GameServer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using engine::Decimal;
using gametest::VideoAnswer;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerVideoProxy& Video()
{
    return *PlayerVideoProxy::Get();
}

/// The last red dot the calendar raised.
int& SignTip()
{
    static int tip = -1;
    return tip;
}
void OnSignTip(const engine::Args& args)
{
    SignTip() = engine::ArgBool(args, 0) ? 1 : 0;
}

class SignDays : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Boot({})); }
    void Boot(const gametest::WorldOptions& options)
    {
        // Best gun 5: its gold price is 20,500.
        ASSERT_NO_FATAL_FAILURE(signtest::BootToHall(world, options, win));
        SignTip() = -1;
        EventManger::Instance().Register(EventName::EVENT_SIGN_TIP, EventFunc(&OnSignTip));
    }

    void TearDown() override
    {
        if (world) EventManger::Instance().Unregister(EventName::EVENT_SIGN_TIP, EventFunc(&OnSignTip));
        world.reset();
    }

    /// The server's clock at local noon of day n (day 1 is 2024-03-11, local time UTC+8).
    void ServerDay(int n) { signtest::SetServerClock(*world, engine::DateTime(2024, 3, 10, 4, 0, 0).AddDays(n)); }
    void Open() { signtest::OpenCalendar(*world, *win); }
    void Close() { signtest::CloseCalendar(*world, *win); }
    void TapVideo()
    {
        ASSERT_TRUE(world->Tap("Sign/Panel/VideoBtn"));
        ASSERT_TRUE(world->RunUntil([] { return !Video().IsRequestPending(); }, 300, "the video answers"));
        world->RunSeconds(0.3);
    }
    void TapSign() { ASSERT_TRUE(world->Tap("Sign/Panel/SignBtn")); }

    SignBhvr& View() { return *win->mUIResView(); }
    std::string Count(int i) { return View()._itemCounts[i]->text(); }
    std::string Offer() { return View()._videoShowNum->text(); }
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    bool VideoShown() { return Shown(View()._videoBtn.Get()); }
    bool SignShown() { return Shown(View()._signBtn.Get()); }
    bool DoneShown() { return Shown(View()._hadGetted.Get()); }
    int Masks()
    {
        int n = 0;
        for (const auto& m : View()._getedMasks) n += m->activeSelf() ? 1 : 0;
        return n;
    }
    int Today()
    {
        for (size_t i = 0; i < View()._outSideImgs.size(); ++i)
            if (View()._outSideImgs[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    /// Takes the day's base sign-in: the sign button, or closing the window on a currency day.
    void TakeBase()
    {
        if (SignShown()) {
            TapSign();
            world->RunFrames(2);
            Close();
        } else {
            Close();
        }
    }

    std::unique_ptr<gametest::GameWorld> world;
    SignWin* win = nullptr;
};

TEST_F(SignDays, SixteenServerDaysWithDaySixSkipped)
{
    // Day 1: the first round, gold first.
    ServerDay(1);
    Open();
    const std::vector<std::string> firstRound = {"x 102.5K", "x 20", "x 1", "x 1", "x 30", "x 1", "烈焰"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Count(i), firstRound[i]) << "slot " << i;
    EXPECT_TRUE(Shown(View().GunEffectRewardImg.Get()));
    EXPECT_FALSE(View()._itemImgs[6]->gameObject()->activeSelf());
    EXPECT_EQ(Today(), 0);
    EXPECT_EQ(Masks(), 0);
    EXPECT_TRUE(VideoShown());
    EXPECT_FALSE(SignShown());
    EXPECT_EQ(Offer(), "x 512.5K");
    EXPECT_EQ(View()._viewText->text(), "五倍领取");
    EXPECT_EQ(SignTip(), 1);
    // Closing takes the base sign-in and counts one declined video (counted from player level 3).
    Rec().CharLevel = 3;
    const Decimal gold = Base().RealGold();
    const int declined = Video().DidNotWatchVideoCnt();
    Close();
    EXPECT_EQ(Base().RealGold() - gold, Decimal(102500));
    EXPECT_EQ(Video().DidNotWatchVideoCnt(), declined + 1);
    Rec().CharLevel = 1;
    EXPECT_EQ(Rec().Signature, 1u);
    Open();
    EXPECT_EQ(Offer(), "x 410K");
    EXPECT_EQ(View()._viewText->text(), "四倍领取");
    EXPECT_EQ(Masks(), 1);
    EXPECT_EQ(SignTip(), 1);  // lit until the video sign-in
    Close();

    // Day 2: the video sign-in before the base one brings five times 20 diamonds.
    ServerDay(2);
    Open();
    EXPECT_EQ(Today(), 1);
    uint64_t diamonds = Base().RealDiamond();
    TapVideo();
    EXPECT_EQ(Base().RealDiamond() - diamonds, 100u);
    EXPECT_EQ(Rec().Signature, 2u);
    EXPECT_TRUE(DoneShown());
    EXPECT_EQ(SignTip(), 0);
    Close();

    // Day 3: a speed-up is done with its base sign-in; no video, no red dot.
    ServerDay(3);
    Open();
    EXPECT_TRUE(SignShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_EQ(SignTip(), 1);
    TapSign();
    world->RunFrames(2);
    EXPECT_TRUE(DoneShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_FALSE(SignShown());
    EXPECT_EQ(SignTip(), 0);
    Close();
    Open();  // drawn again the same day: still done
    EXPECT_TRUE(DoneShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_EQ(SignTip(), 0);
    Close();

    // Day 4: the small gold pouch.
    ServerDay(4);
    Open();
    EXPECT_EQ(Today(), 3);
    TakeBase();

    // Day 5: 30 diamonds by closing, then 120 by the video.
    ServerDay(5);
    Open();
    diamonds = Base().RealDiamond();
    Close();
    EXPECT_EQ(Base().RealDiamond() - diamonds, 30u);
    Open();
    TapVideo();
    EXPECT_EQ(Base().RealDiamond() - diamonds, 150u);
    Close();

    // Day 6 passes without opening. Day 7: the calendar did not move; the gun drop.
    ServerDay(7);
    Open();
    EXPECT_EQ(Today(), 5);
    EXPECT_EQ(Masks(), 5);
    TakeBase();

    // Day 8: the seventh sign-in unlocks the muzzle effect, completes the first round, no video.
    ServerDay(8);
    Open();
    EXPECT_EQ(Today(), 6);
    EXPECT_EQ(Count(6), "烈焰");
    TapSign();
    world->RunFrames(2);
    EXPECT_NE(Rec().UnlockWeaEffL.find("200002"), std::string::npos) << Rec().UnlockWeaEffL;
    EXPECT_EQ(Rec().F, 1u);
    EXPECT_TRUE(DoneShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_EQ(SignTip(), 0);
    Close();
    Open();  // the completion day still shows the first round, all claimed
    EXPECT_EQ(Masks(), 7);
    EXPECT_TRUE(Shown(View().GunEffectRewardImg.Get()));
    Close();

    // Day 9: the second round at its first slot.
    ServerDay(9);
    Open();
    EXPECT_EQ(Today(), 0);
    EXPECT_EQ(Masks(), 0);
    EXPECT_EQ(Count(0), "x 410K");
    EXPECT_EQ(Count(6), "x 80");
    EXPECT_FALSE(Shown(View().GunEffectRewardImg.Get()));
    EXPECT_TRUE(View()._itemImgs[6]->gameObject()->activeSelf());
    TakeBase();
    for (int day = 10; day <= 14; ++day) {
        ServerDay(day);
        Open();
        EXPECT_EQ(Today(), day - 9);
        TakeBase();
    }

    // Day 15: the round's seventh slot: 80, then 320; the calendar stays on slot 6 that day.
    ServerDay(15);
    Open();
    EXPECT_EQ(Today(), 6);
    diamonds = Base().RealDiamond();
    Close();
    EXPECT_EQ(Base().RealDiamond() - diamonds, 80u);
    Open();
    TapVideo();
    EXPECT_EQ(Base().RealDiamond() - diamonds, 400u);
    Close();
    Open();
    EXPECT_EQ(Today(), 6);
    EXPECT_EQ(Masks(), 7);
    EXPECT_TRUE(DoneShown());
    Close();

    // Day 16: the second round again from its first slot.
    ServerDay(16);
    Open();
    EXPECT_EQ(Today(), 0);
    EXPECT_EQ(Masks(), 0);
    EXPECT_EQ(Count(0), "x 410K");
    Close();
}

TEST_F(SignDays, WithoutTheServerTimeTheCalendarIsMaskedAndRetriesEveryThreeSeconds)
{
    std::vector<std::string> lines;
    Log::SetSink([&](LogType, const std::string& line, const engine::Object*) {
        if (line.find("SendGetServerTime error") != std::string::npos) lines.push_back(line);
    });
    ServerDay(1);
    world->peer()->SetMaintenance(true);
    win->Show();
    ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 200, "the calendar"));
    // Drawn from the last known time at once, masked, and the buttons wait for the time.
    EXPECT_TRUE(View()._mask->activeSelf());
    EXPECT_FALSE(win->IsCanSign());
    ASSERT_TRUE(world->RunUntil([&] { return !lines.empty(); }, 300, "the refused request"));
    world->RunSeconds(0.6);
    EXPECT_TRUE(View()._mask->activeSelf());
    EXPECT_TRUE(View()._outLine->gameObject()->activeSelf());
    EXPECT_EQ(View()._outLine->text(), "服务器维护中，请稍后再来");
    EXPECT_FALSE(View()._mask->transform()->GetChild(0)->gameObject()->activeSelf());
    ASSERT_TRUE(world->Tap("Sign/Panel/VideoBtn"));
    ASSERT_TRUE(world->RunUntil(
        [] {
            engine::GameObject* go = gametest::GameWorld::Find("Toast/Panel/Text");
            auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
            return t && t->text() == "正在获取服务器时间，请稍候";
        },
        120, "the time toast"));
    EXPECT_EQ(Rec().Signature, 0u);
    const size_t before = lines.size();
    world->RunSeconds(3.2);
    EXPECT_EQ(lines.size(), before + 1);  // one retry per 3 s
    world->RunSeconds(3.0);
    EXPECT_EQ(lines.size(), before + 2);

    // Back from maintenance: the next retry unlocks the calendar.
    world->peer()->SetMaintenance(false);
    ASSERT_TRUE(world->RunUntil([&] { return win->IsCanSign(); }, 400, "the server time"));
    EXPECT_FALSE(View()._mask->activeSelf());
    EXPECT_TRUE(VideoShown());
    Close();
    // Closed: no more requests.
    const size_t closed = lines.size();
    world->peer()->SetMaintenance(true);
    world->RunSeconds(4.0);
    EXPECT_EQ(lines.size(), closed);
    Log::SetSink(nullptr);
}

TEST_F(SignDays, DroppedSessionsShowTheSpinnerNotTheMaintenanceNotice)
{
    ServerDay(1);
    world->peer()->DropSessions();
    win->Show();
    ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 200, "the calendar"));
    world->RunSeconds(0.5);
    EXPECT_FALSE(win->IsCanSign());
    EXPECT_TRUE(View()._mask->activeSelf());
    // A dropped session is not maintenance: the spinner, not the notice.
    ASSERT_NE(NetSender::LoginState, NetSender::SenderLoginState::ServerMaintain);
    EXPECT_FALSE(View()._outLine->gameObject()->activeSelf());
    EXPECT_TRUE(View()._mask->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(SignDays, ADeviceClockADayAheadIsRedrawnOnTheServerDayAndTheVideoGrantsOnce)
{
    // A first start on server day 1 (the device's day too) takes the base sign-in and saves.
    const std::string name = "daily_sign_ahead_" + std::to_string(::getpid());
    world.reset();
    gametest::WorldOptions first;
    first.day = 11;
    first.dataName = name;
    ASSERT_NO_FATAL_FAILURE(Boot(first));
    ServerDay(1);
    Open();
    Close();
    ASSERT_EQ(Rec().Signature, 1u);
    world->host().Pause();
    world.reset();

    // Next start: the device's clock says day 2, the server still day 1.
    gametest::WorldOptions second = first;
    second.day = 12;
    ASSERT_NO_FATAL_FAILURE(Boot(second));
    ASSERT_EQ(Rec().Signature, 1u);
    ServerDay(1);
    win->Show();
    ASSERT_TRUE(world->RunUntil([&] { return win->IsBindUI(); }, 200, "the calendar"));
    // Before the reply: drawn on the device's day, slot 1 open, the buttons waiting.
    EXPECT_EQ(Today(), 1);
    EXPECT_FALSE(win->IsCanSign());
    ASSERT_TRUE(world->RunUntil([&] { return win->IsCanSign(); }, 300, "the server time"));
    world->RunSeconds(0.5);
    // The reply redraws it on the server's day: day 1's base is taken, its video offered.
    EXPECT_EQ(Today(), 0);
    EXPECT_EQ(Masks(), 1);
    EXPECT_EQ(Offer(), "x 410K");
    const Decimal gold = Base().RealGold();
    TapVideo();
    EXPECT_EQ(Base().RealGold() - gold, Decimal(410000));
    EXPECT_TRUE(DoneShown());
    // The same day's video cannot be taken again, whatever a window still offers.
    win->OnClickVideo();
    ASSERT_TRUE(world->RunUntil([] { return !Video().IsRequestPending(); }, 300, "the video answers"));
    world->RunSeconds(0.3);
    EXPECT_EQ(Base().RealGold() - gold, Decimal(410000));
    EXPECT_EQ(Rec().Signature, 1u);
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "lumo-world" / name, ec);
}

TEST_F(SignDays, ForcedPlayAfterThreeDeclinesCountsBeforeTheVideo)
{
    ServerDay(1);
    Rec().CharLevel = 3;
    ASSERT_GE(Base().Level(), 3u);
    for (int i = 0; i < 3; ++i) Video().AddDidNotWatchCnt();
    ASSERT_TRUE(Video().IsNeedForceWatch());
    const int forced = Video().ForceWatchVideoCnt();
    const int calls = world->video().calls();
    world->video().Push(VideoAnswer::Success);
    const Decimal gold = Base().RealGold();
    win->Show();
    ASSERT_TRUE(world->RunUntil([&] { return win->IsCanSign(); }, 300, "the server time"));
    ASSERT_TRUE(world->RunUntil([&] { return world->video().calls() > calls; }, 300, "the forced video"));
    EXPECT_EQ(Video().ForceWatchVideoCnt(), forced + 1);
    ASSERT_TRUE(world->RunUntil([] { return !Video().IsRequestPending(); }, 300, "the video answers"));
    world->RunSeconds(0.3);
    EXPECT_EQ(Base().RealGold() - gold, Decimal(512500));
    EXPECT_EQ(Rec().Signature, 1u);
}

}  // namespace
