// The lucky wheel in the booted game: spins paid by diamonds and by videos with scripted rolls of
// the game's seedable source, the eased turn frame by frame, the prize pop-up and its grant, the
// odds window, the free draws coming back on the local clock, and the prize of a spin cut short.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "activities/daily/LuckyInfoWin.h"
#include "activities/daily/LuckyWin.h"
#include "activities/daily/PlayerLuckDrawProxy.h"
#include "activities/daily/ReceiveLuckyWin.h"
#include "activities/daily/SignWin.h"
#include "data/config/GameConfigManager.h"
#include "framework/services/Log.h"
#include "collection/HallHooks.h"
#include "data/net/DynConfig.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Transform.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "sdk/video/PlayerVideoProxy.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using engine::DateTime;
using gametest::VideoAnswer;

// Looked up on each call, so no reference outlives the world a test booted.
PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}
PlayerVideoProxy& Video()
{
    return *PlayerVideoProxy::Get();
}

/// A game source whose every draw of Range(1, 101) gives the roll set.
class ScriptedRoll : public engine::RandomSource {
public:
    // The value aims at the middle of the roll's hundredth of the 32-bit range, so rounding cannot
    // tip it into a neighbour: roll 1 gives 0.005 of 2^32, roll 100 gives 0.995. The shift needs
    // 64 bits. Keep the roll within 1 to 100; 101 would give 1.005 of 2^32 and no longer fit the
    // result.
    void Set(int roll) { mValue = static_cast<uint32_t>(((static_cast<uint64_t>(roll - 1) << 32) + (1ull << 31)) / 100); }
    uint32_t NextUInt() override { return mValue; }

private:
    uint32_t mValue = 0;
};

// The bus listeners below are free functions without access to the fixture, so they meet the tests
// in this one static list. It survives from test to test, which is why SetUp clears it and tests
// clear it again before a step whose events they judge alone.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}
void OnPushTip(const engine::Args& args)
{
    Events().push_back("tip " + std::to_string(engine::ArgInt(args, 0)));
}
void OnTriggerTip(const engine::Args&)
{
    Events().push_back("trigger");
}
void OnFromZero(const engine::Args&)
{
    Events().push_back("fromZero");
}

// Boots a fresh hall for each test, listens to the wheel's three events and puts the scripted roll
// in place of the game's random source. The window pointers belong to the PanelManager and are
// valid only while the world lives. A failed ASSERT inside a helper leaves just that helper; the
// test itself goes on.
class Wheel : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        win = PanelManager::Instance()->GetWindow<LuckyWin>();
        prize = PanelManager::Instance()->GetWindow<ReceiveLuckyWin>();
        ASSERT_NE(win, nullptr);
        ASSERT_NE(prize, nullptr);
        Events().clear();
        auto& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_PUSH_HALL_TIP, EventFunc(&OnPushTip));
        bus.Register(EventName::EVENT_TRIGGER_HALL_TIP, EventFunc(&OnTriggerTip));
        bus.Register(EventName::EVENT_GET_LUCKY_DRAW_TIME_FROME_ZERO, EventFunc(&OnFromZero));
        // Installed after the boot and the first-run guide, so the scripted value governs only
        // what is drawn from here on.
        scoped = std::make_unique<engine::ScopedRandomSource>(engine::ScopedRandomSource::Which::Game, roll);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the game's own random source comes back first,
        // then the listeners leave the bus, and the world goes last. The EventFuncs are built
        // again from the same function pointers that were registered.
        scoped.reset();
        auto& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_PUSH_HALL_TIP, EventFunc(&OnPushTip));
        bus.Unregister(EventName::EVENT_TRIGGER_HALL_TIP, EventFunc(&OnTriggerTip));
        bus.Unregister(EventName::EVENT_GET_LUCKY_DRAW_TIME_FROME_ZERO, EventFunc(&OnFromZero));
        world.reset();
    }

    void Open()
    {
        win->Show();
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 200, "the wheel"));
        world->RunSeconds(0.5);
    }
    void Close()
    {
        ASSERT_TRUE(world->Tap("Lucky/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([&] { return !win->IsBindUI(); }, 200, "the wheel closes"));
    }
    /// Pays a spin with diamonds and runs until the prize pop-up shows; the steps it took.
    int SpinWithDiamonds(int r)
    {
        // The roll must be set before the tap, because the spin takes its slot from it. The wheel
        // has to be open already. Exactly the price of 20 is added, so a balance that was 0 is 0
        // again once the spin is paid. EXPECT is used since ASSERT cannot return from a function
        // with a result. The pop-up is left open, for the caller to confirm or cut short.
        roll.Set(r);
        Base().AddDiamond(20, false);
        EXPECT_TRUE(world->Tap("Lucky/Panel/DiamondBtn", 0));
        EXPECT_TRUE(world->RunUntil([&] { return prize->IsActive(); }, 600, "the prize pop-up"));
        world->RunSeconds(0.5);
        return win->RotateIndex();
    }
    void Confirm()
    {
        // This tap lets the prize go: the balance is checked after it, and the wheel's lock is
        // expected to be gone by then.
        ASSERT_TRUE(world->Tap("ReceiveLucky/Panel/ConfirmButton"));
        ASSERT_TRUE(world->RunUntil([&] { return !prize->IsBindUI(); }, 200, "the prize pop-up closes"));
    }
    std::string Text(const engine::Ref<engine::Text>& t) { return t.Get() ? t->text() : "<none>"; }
    // Dereferenced without a check, so call it only after Open() has brought the window up.
    LuckyBhvr& View() { return *win->mUIResView(); }
    static std::string ToastText()
    {
        // Found by its path in the scene, since the toast is no part of the wheel. No toast
        // object, or one without a Text, reads as an empty string.
        engine::GameObject* go = gametest::GameWorld::Find("Toast/Panel/Text");
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "";
    }
    bool ToastShows(const std::string& text)
    {
        return world->RunUntil([&] { return ToastText() == text; }, 120, "toast " + text);
    }

    std::unique_ptr<gametest::GameWorld> world;
    LuckyWin* win = nullptr;
    ReceiveLuckyWin* prize = nullptr;
    ScriptedRoll roll;
    // Declared after roll so that it is destroyed first: the scoped source must not outlive the
    // roll it was given.
    std::unique_ptr<engine::ScopedRandomSource> scoped;
};

TEST_F(Wheel, RollsOneToHundredFillTheSlotsByTheirWeights)
{
    auto proxy = PlayerLuckDrawProxy::Get();
    ASSERT_EQ(proxy->LuckDrawList().size(), 8u);
    std::vector<int> counts(8, 0);
    // With weights summing to 100, each roll belongs to one slot and the counts equal the weights.
    // Slot 0 takes rolls 1 to 22, slot 1 takes 23 to 42, and slot 7 the last three, 98 to 100.
    for (int r = 1; r <= 100; ++r) ++counts[proxy->PickSlot(r)];
    EXPECT_EQ(counts, (std::vector<int>{22, 20, 15, 15, 5, 12, 8, 3}));
    EXPECT_EQ(proxy->PickSlot(101), 7);  // past the sum: the last slot
}

TEST_F(Wheel, ABadTableIsLoggedNegativeWeightsCountAsZeroAndAShortSumTakesTheLastSlot)
{
    std::vector<std::string> errors;
    // The sink holds a reference to the local list, so it must be removed before this test can
    // return.
    Log::SetSink([&](LogType type, const std::string& line, const engine::Object*) {
        if (type == LogType::Error || type == LogType::Warning) errors.push_back(line);
    });
    auto table = std::make_shared<Configs::CfgLuckDraw>();
    // The raw sum is 75; with -5 counted as 0 it is 80. That leaves rolls 81 to 100 without a slot
    // of their own.
    const int weights[8] = {-5, 30, 0, 10, 10, 10, 10, 10};
    for (int k = 0; k < 8; ++k) table->Add(std::to_string(k + 1), Configs::LuckDrawData{k + 1, 100002, 10 + k, weights[k]});
    auto shipped = GameConfigManager::Instance().CfgLuckDraw;
    GameConfigManager::Instance().CfgLuckDraw = table;
    PlayerLuckDrawProxy proxy;
    proxy.Init();
    // The table is shared by the whole game, so the shipped one returns right after Init. The
    // checks below work on what the local proxy has already read.
    GameConfigManager::Instance().CfgLuckDraw = shipped;
    // Removed before the first ASSERT below, which could leave the test early while the sink still
    // pointed at the dead list.
    Log::SetSink(nullptr);
    EXPECT_EQ(proxy.LuckDrawList()[0].random, 0);
    EXPECT_EQ(proxy.WeightSum(), 80);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("negative weight"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("summing to 80"), std::string::npos) << errors[1];
    // Slot 0 has weight 0 and is passed over, so slot 1 covers rolls 1 to 30. Slot 2 is empty too,
    // and slot 3 starts at 31. Slot 7 covers 71 to 80 and also takes everything beyond.
    EXPECT_EQ(proxy.PickSlot(1), 1);  // the first slot with a weight
    EXPECT_EQ(proxy.PickSlot(30), 1);
    EXPECT_EQ(proxy.PickSlot(31), 3);  // the weight-0 slot is never picked
    EXPECT_EQ(proxy.PickSlot(81), 7);  // past the sum: the last slot
    EXPECT_EQ(proxy.PickSlot(100), 7);
    proxy.Uninit();
}

TEST_F(Wheel, EachSlotStopsAtItsAngleUnderThePointerAndItsPrizeIsGrantedOnConfirm)
{
    Rec().LuckDraw = 3;
    // Starting from a balance of 0 lets the later checks compare with the prize alone.
    Base().CostDiamond(Base().RealDiamond());
    Open();
    const std::vector<std::string> labels = {"金币x2K", "钻石x10",  "加速",     "小袋金币",
                                             "钻石x50", "枪械空投", "大箱金币", "钻石x100"};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Text(View()._roundObjText[k]), labels[k]) << k;
    EXPECT_EQ(Text(View()._freeText), ":(3/10)");
    EXPECT_EQ(View()._diamondBtn->transform()->GetChild(1)->gameObject()->GetComponent<engine::Text>()->text(), "20");

    // The last roll of each slot's range, the running sum of the weights: 22, 22+20=42, 42+15=57
    // and so on. An off-by-one in the pick would land on the next slot.
    const int rolls[8] = {22, 42, 57, 72, 77, 89, 97, 100};
    std::vector<int> steps;
    for (int k = 0; k < 8; ++k) {
        const int frames = SpinWithDiamonds(rolls[k]);
        steps.push_back(frames);
        // Eight full turns (8 x 360 = 2880) plus 45 degrees for each slot: slot 3 stops at 3015.
        EXPECT_FLOAT_EQ(win->CurrentDegree(), 2880.0f + 45.0f * k) << k;
        // Adding 720 keeps the value positive for fmod, whose result takes the sign of its input.
        // The check below measures the distance to a full turn from either side, so 359.995 counts
        // as 0.005 off and not as nearly a whole turn.
        const float turned = std::fmod(View()._roundPlane->localEulerAngles().z - 45.0f * k + 720.0f, 360.0f);
        EXPECT_LT(std::min(turned, 360.0f - turned), 0.01f) << k;
        // The won slot's icon stands straight above the disc's centre, under the pointer.
        const glm::vec3 centre = View()._roundPlane->position();
        const glm::vec3 icon = View()._roundObjImg[k]->transform()->position();
        EXPECT_NEAR(icon.x, centre.x, 1.0f) << k;
        EXPECT_GT(icon.y, centre.y) << k;
        // The lock outlasts the turn itself: it holds while the pop-up waits and is gone after
        // Confirm().
        EXPECT_TRUE(win->IsAnimalLock());
        const uint64_t won[8] = {0, 10, 0, 0, 50, 0, 0, 100};
        // Paid; the prize waits for the confirm, unless a periodic save granted it meanwhile.
        EXPECT_EQ(Base().RealDiamond(), LuckyWin::HasPendingPrize() ? 0u : won[k]);
        EXPECT_EQ(Rec().LuckDraw, 3u);  // a paid spin leaves the free draws alone
        const std::string shown = Text(prize->mUIResView()->_gettedInfo);
        const std::vector<std::string> prizes = {"金币 x2000", "钻石 x10", "加速",     "小袋金币",
                                                 "钻石 x50",   "枪械空投", "大箱金币", "钻石 x100"};
        EXPECT_EQ(shown, prizes[k]);
        Confirm();
        // Whether the confirm or an earlier save granted the prize, the total is the same, so it
        // was not paid twice.
        EXPECT_EQ(Base().RealDiamond(), won[k]) << k;
        // Emptied again, so that the next round's 20 diamonds are the whole balance and are used
        // up by the price.
        Base().CostDiamond(Base().RealDiamond());
        EXPECT_FALSE(win->IsAnimalLock());
    }
    // The shortest turn, 2880 degrees, takes 332 steps and the longest, 3195 degrees, takes 368. A
    // change to the easing or its speed shows up here; the loop below asks only that a farther
    // slot never takes fewer steps.
    EXPECT_EQ(steps.front(), 332);
    EXPECT_EQ(steps.back(), 368);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1]);

    // The speed-up prize was announced; its hall tip starts when the wheel closes.
    EXPECT_EQ(Events(), (std::vector<std::string>{"tip 100006"}));
    // Cleared so that the list below holds only what closing the wheel sends.
    Events().clear();
    Close();
    EXPECT_EQ(Events(), (std::vector<std::string>{"trigger"}));
}

TEST_F(Wheel, TheOddsWindowListsEveryPrizeWithItsChance)
{
    Open();
    ASSERT_TRUE(world->Tap("Lucky/Panel/IntroduceBtn"));
    auto* info = PanelManager::Instance()->GetWindow<LuckyInfoWin>();
    ASSERT_TRUE(world->RunUntil([&] { return info->IsActive(); }, 200, "the odds"));
    const std::vector<std::string> names = {"金币x2K", "钻石x10",  "加速",     "小袋金币",
                                            "钻石x50", "枪械空投", "大箱金币", "钻石x100"};
    // The weights sum to 100, so each chance in percent is the weight itself.
    const std::vector<std::string> odds = {"22%", "20%", "15%", "15%", "5%", "12%", "8%", "3%"};
    for (int k = 0; k < 8; ++k) {
        // In this window the _freeText fields carry the prize names and the _resumeTimeText fields
        // the chances, unlike the wheel's fields of the same names.
        EXPECT_EQ(Text(info->mUIResView()->_freeText[k]), names[k]);
        EXPECT_EQ(Text(info->mUIResView()->_resumeTimeText[k]), odds[k]);
    }
    ASSERT_TRUE(world->Tap("LuckyInfo/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([&] { return !info->IsBindUI(); }, 200, "the odds close"));
}

TEST_F(Wheel, PaidAndVideoDrawsSpendWhatTheyShould)
{
    Rec().LuckDraw = 2;
    Base().CostDiamond(Base().RealDiamond());
    // One diamond short of the price of 20.
    Base().AddDiamond(19, false);
    Open();
    // 19 diamonds: refused.
    ASSERT_TRUE(world->Tap("Lucky/Panel/DiamondBtn"));
    EXPECT_TRUE(ToastShows("钻石不足"));
    EXPECT_FALSE(win->IsAnimalLock());
    EXPECT_EQ(Base().RealDiamond(), 19u);
    // A failed video keeps the draw.
    world->video().Push(VideoAnswer::Error);
    ASSERT_TRUE(world->Tap("Lucky/Panel/FreeVideoBtn"));
    ASSERT_TRUE(world->RunUntil([] { return !Video().IsRequestPending(); }, 300, "the video answers"));
    EXPECT_EQ(Rec().LuckDraw, 2u);
    EXPECT_FALSE(win->IsAnimalLock());
    // A watched video spends one draw and spins.
    roll.Set(100);
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("Lucky/Panel/FreeVideoBtn"));
    ASSERT_TRUE(world->RunUntil([&] { return win->IsSpinning(); }, 300, "the spin"));
    // The draw is already spent when the spin starts, not when the prize is confirmed.
    EXPECT_EQ(Rec().LuckDraw, 1u);
    ASSERT_TRUE(world->RunUntil([&] { return prize->IsActive(); }, 600, "the prize"));
    world->RunSeconds(0.5);
    Confirm();
    // The 19 diamonds refused earlier are still there, and roll 100 adds the 100 of the last slot.
    EXPECT_EQ(Base().RealDiamond(), 119u);
    // Closing with a draw held counts a declined video (counted from player level 3).
    Rec().CharLevel = 3;
    const int declined = Video().DidNotWatchVideoCnt();
    Close();
    EXPECT_EQ(Video().DidNotWatchVideoCnt(), declined + 1);
    Rec().CharLevel = 1;
    // No draw left: the video button toasts.
    Rec().LuckDraw = 0;
    // The recovery time starts now. With a time 8 hours or more in the past, opening the wheel
    // would hand out a draw and the count would not read 0.
    Rec().LuckDrawTime = DateTime::Now();
    Open();
    EXPECT_EQ(Text(View()._freeText), ":(0/10)");
    ASSERT_TRUE(world->Tap("Lucky/Panel/FreeVideoBtn"));
    EXPECT_TRUE(ToastShows("免费次数已用完，每8小时恢复1次"));
    EXPECT_EQ(ToastText(), "免费次数已用完，每8小时恢复1次");
}

TEST_F(Wheel, FreeDrawsComeBackEveryEightHoursOfTheLocalClock)
{
    struct Case {
        uint32_t held;
        double hoursAgo;
        uint32_t after;
        double timeMovedHours;  // how far LuckDrawTime moves forward (-1: set to now)
        const char* countdown;
        const char* count;
    };
    // A draw returns per full 8 hours, and the remainder carries over. After 17 hours, 3 held
    // become 5, the stored time moves on 16 hours and the hour left over shows as 7 to go. After
    // 20 hours, 9 would become 11: capped at 10, with the time set to now. 3291 seconds give no
    // draw and leave 25509, or 07:05:09. With 10 held nothing changes, not even the stored time,
    // and the countdown shows a full 8 hours.
    const Case cases[] = {
        {3, 17.0, 5, 16.0, ": 07:00:00", ":(5/10)"},
        {9, 20.0, 10, -1.0, ": 08:00:00", ":(10/10)"},
        {3, (28800.0 - 25509.0) / 3600.0, 3, 0.0, ": 07:05:09", ":(3/10)"},
        {10, 30.0, 10, 0.0, ": 08:00:00", ":(10/10)"},
    };
    for (const Case& c : cases) {
        // Half a second less, so that the frames before the window reads the clock stay within the second.
        const DateTime start = DateTime::Now().AddSeconds(-c.hoursAgo * 3600.0 + 0.5);
        Rec().LuckDraw = c.held;
        Rec().LuckDrawTime = start;
        Open();
        EXPECT_EQ(Rec().LuckDraw, c.after) << c.held;
        EXPECT_EQ(Text(View()._freeText), c.count) << c.held;
        EXPECT_EQ(Text(View()._resumeTimeText), c.countdown) << c.held;
        if (c.timeMovedHours >= 0) {
            EXPECT_NEAR((Rec().LuckDrawTime - start).TotalSeconds(), c.timeMovedHours * 3600.0, 0.01) << c.held;
        } else {
            // The two seconds allow for the time the window takes to open after it has set the
            // clock.
            EXPECT_NEAR((DateTime::Now() - Rec().LuckDrawTime).TotalSeconds(), 0.0, 2.0) << c.held;
        }
        Close();
    }
    // A saved count above the cap reads as the cap.
    Rec().LuckDraw = 25;
    Open();
    EXPECT_EQ(Text(View()._freeText), ":(10/10)");
    // The cap is written back to the record too, not just shown.
    EXPECT_EQ(Rec().LuckDraw, 10u);
    Close();
}

TEST_F(Wheel, TheCheckTimerRaisesTheFirstDrawFromZeroOnly)
{
    // The wheel window stays closed in this test; the draws come from the check started here.
    HallHooks::Table().luckyCheckTip();  // as the hall does on its first display
    Rec().LuckDraw = 0;
    // One second past a single 8-hour period, so exactly one draw is due at the next check.
    Rec().LuckDrawTime = DateTime::Now().AddSeconds(-28801);
    Events().clear();
    world->RunSeconds(1.5);
    EXPECT_EQ(Rec().LuckDraw, 1u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"fromZero"}));
    Rec().LuckDraw = 0;
    // Two periods and a second bring two draws in one check. The count goes from 0 straight to 2,
    // and no event is sent.
    Rec().LuckDrawTime = DateTime::Now().AddSeconds(-2 * 28800 - 1);
    Events().clear();
    world->RunSeconds(1.5);
    EXPECT_EQ(Rec().LuckDraw, 2u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(Wheel, AfterTheQueuesSignInNoWheelFollowsInThatRun)
{
    Rec().LuckDraw = 3;
    const nlohmann::ordered_json switches = {{"enableRoulette", true}};
    DynConfig::Apply(&switches);
    // Has to be true first, or the false at the end would prove nothing about the sign-in.
    EXPECT_TRUE(HallHooks::Table().luckyGetCanRoll());
    HallHooks::Table().signShowByReward();
    EXPECT_TRUE(SignWin::_isOutPost);
    EXPECT_FALSE(HallHooks::Table().luckyGetCanRoll());
}

TEST_F(Wheel, ForcedPlayCountsBeforeTheVideoAndSpins)
{
    // The level comes before the declines below, because they are counted only from player level
    // 3.
    Rec().CharLevel = 3;
    Rec().LuckDraw = 4;
    for (int i = 0; i < 3; ++i) Video().AddDidNotWatchCnt();
    ASSERT_TRUE(Video().IsNeedForceWatch());
    const int forced = Video().ForceWatchVideoCnt();
    roll.Set(1);
    world->video().Push(VideoAnswer::Success);
    // Shown without Open() and without a tap: the due forced video starts by itself, and its
    // success starts the spin.
    win->Show();
    ASSERT_TRUE(world->RunUntil([&] { return win->IsSpinning(); }, 400, "the forced spin"));
    EXPECT_EQ(Video().ForceWatchVideoCnt(), forced + 1);
    // A forced video spends a free draw like one the player chose.
    EXPECT_EQ(Rec().LuckDraw, 3u);
}

TEST_F(Wheel, ASpinOrAPrizePopUpCutShortGrantsThePrizeOnceBeforeTheSave)
{
    enum class Cut { HideAll, Pause, Quit };
    const struct {
        const char* name;
        bool midSpin;
        Cut cut;
    } cases[] = {
        {"a hide-all mid-spin", true, Cut::HideAll}, {"a hide-all over the prize pop-up", false, Cut::HideAll},
        {"a pause mid-spin", true, Cut::Pause},      {"a pause over the prize pop-up", false, Cut::Pause},
        {"a quit mid-spin", true, Cut::Quit},  // last: the game ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 0 diamonds, so 100 afterwards means exactly one grant of the last
        // slot's prize.
        Base().CostDiamond(Base().RealDiamond());
        Open();
        if (c.midSpin) {
            roll.Set(100);
            Base().AddDiamond(20, false);
            ASSERT_TRUE(world->Tap("Lucky/Panel/DiamondBtn"));
            // Far fewer than the 368 steps of a full turn to the last slot, so the cut falls in
            // the middle of it.
            world->RunFrames(50);
            ASSERT_TRUE(win->IsSpinning());
            EXPECT_EQ(Base().RealDiamond(), 0u);
        } else {
            SpinWithDiamonds(100);
        }
        switch (c.cut) {
        case Cut::HideAll:
            PanelManager::Instance()->HideAll();
            world->RunSeconds(1.0);
            break;
        case Cut::Pause: world->host().Pause(); break;
        case Cut::Quit: world->host().Quit(); break;
        }
        // For a pause or a quit no frame has run since the cut, so the prize must have been
        // granted within the call itself.
        EXPECT_EQ(Base().RealDiamond(), 100u);
        EXPECT_FALSE(LuckyWin::HasPendingPrize());
        // Leaves the loop, as the game has ended and its windows cannot be driven any further.
        if (c.cut == Cut::Quit) break;
        if (c.cut == Cut::Pause) {
            EXPECT_EQ(Rec().Gem, 100u) << "in the record the pause saved";
            world->host().Resume();
            // After a resume the pop-up still shows for the prize already granted. It is left by
            // its close button this time, which must not pay again.
            ASSERT_TRUE(world->RunUntil([&] { return prize->IsActive(); }, 600, "the prize pop-up"));
            world->RunSeconds(0.5);
            ASSERT_TRUE(world->Tap("ReceiveLucky/Panel/CloseButton"));
            ASSERT_TRUE(world->RunUntil([&] { return !prize->IsBindUI(); }, 200, "the prize pop-up closes"));
        } else {
            EXPECT_FALSE(prize->IsActive());
            // After a hide-all the interrupted spin must not block the wheel. This also gives the
            // Close() at the end of the loop an open window.
            Open();  // the wheel works again
        }
        EXPECT_FALSE(win->IsAnimalLock());
        // Time for a late second grant to show up before the balance is compared again.
        world->RunSeconds(1.0);
        EXPECT_EQ(Base().RealDiamond(), 100u) << "nothing more granted";
        Close();
    }
}

}  // namespace
