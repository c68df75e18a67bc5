// Offscreen GL pictures of the sign-in calendar and the lucky wheel over the booted hall, compared
// with the committed pictures by RGB with a tolerance. GAME_UPDATE_GOLDEN=1 rewrites them (look at
// each before committing).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data/net/HttpViaWebRequest.h"

#include <memory>

#include "activities/daily/LuckyInfoWin.h"
#include "activities/daily/LuckyWin.h"
#include "activities/daily/ReceiveLuckyWin.h"
#include "activities/daily/SignBhvr.h"
#include "activities/daily/SignWin.h"
#include "engine/anim/Animator.h"
#include "data/net/NetSender.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/RandomSource.h"
#include "framework/ui/PanelManager.h"
#include "hall/topbar/TopPlayerInfoWin.h"

namespace {

using goldentest::AtCanvas;

/// Every draw of Range(1, 101) gives the roll set.
class FixedRoll : public engine::RandomSource {
public:
    explicit FixedRoll(int roll)
        : mValue(static_cast<uint32_t>(((static_cast<uint64_t>(roll - 1) << 32) + (1ull << 31)) / 100))
    {
    }
    uint32_t NextUInt() override { return mValue; }

private:
    uint32_t mValue;
};

class DailyGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the peer: the calendar's buttons wait for the server's time.
        hall = std::make_unique<goldentest::GoldenHall>(gametest::WorldOptions{});
        if (!hall->hasGl) GTEST_SKIP() << "offscreen GL unavailable: " << hall->error;
        world = &hall->World();
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
        ASSERT_TRUE(world->RunUntil([] { return NetSender::LoginState == NetSender::SenderLoginState::LoginSuccess; }, 600,
                                    "the login"));
        auto* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
        ASSERT_TRUE(world->RunUntil([&] { return bar && bar->IsActive(); }, 120));
        ClientDataManager::Instance().SimpleData->MyGunMaxLevel = 5;
    }
    void TearDown() override
    {
        world = nullptr;
        hall.reset();
    }
    void Settle(UIWindow* win)
    {
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 200, "the window shows"));
        world->RunSeconds(3.0);
        ASSERT_TRUE(win->IsActive());
        // The video button pulses for ever; how many frames the peer's reply took would pick the
        // phase of the picture, so the pulse starts over a fixed time before it.
        if (auto* sign = dynamic_cast<SignWin*>(win); sign && sign->mUIResView()) {
            if (engine::Animator* pulse = sign->mUIResView()->FiveBtnAni.Get()) {
                pulse->Play("FiveRewardBtn", -1, 0.0f);
                world->RunSeconds(0.5);
            }
        }
    }
    SignWin* OpenSign()
    {
        auto* win = PanelManager::Instance()->GetWindow<SignWin>();
        win->Show();
        EXPECT_TRUE(world->RunUntil([&] { return win->IsCanSign(); }, 300, "the server time"));
        // Every time reply redraws the calendar: let the last one land (the peer answers in real
        // time, later in frames on a slow build) before the picture settles.
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
        world->RunFrames(5);
        Settle(win);
        return win;
    }

    std::unique_ptr<goldentest::GoldenHall> hall;
    gametest::GameWorld* world = nullptr;
};

TEST_F(DailyGolden, TheCalendarOnItsFirstDay)
{
    OpenSign();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "daily_sign_open", shot));
    if (shot.rgba.empty()) return;
    // Today's frame around the first card is gold; the video button green.
    const glm::ivec3 frame = AtCanvas(shot, -180 - 86, 240);
    EXPECT_GT(frame.r, frame.b + 60);
    const glm::ivec3 video = AtCanvas(shot, 100, -440);
    EXPECT_GT(video.g, video.r + 40);
}

TEST_F(DailyGolden, TheCalendarAfterTheBaseSignIn)
{
    SignWin* win = OpenSign();
    ASSERT_TRUE(world->Tap("Sign/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([&] { return !win->IsBindUI(); }, 200, "the calendar closes"));
    world->RunSeconds(2.0);  // the coins land
    OpenSign();
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "daily_sign_base_taken", shot));
}

TEST_F(DailyGolden, TheCalendarDoneWithTheSpecialReward)
{
    PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
    rec.Signature = 6;
    SignWin* win = OpenSign();
    ASSERT_TRUE(world->Tap("Sign/Panel/SignBtn"));
    world->RunSeconds(2.0);
    ASSERT_EQ(rec.F, 1u);
    ASSERT_TRUE(win->IsActive());
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "daily_sign_done", shot));
}

TEST_F(DailyGolden, TheWheel)
{
    ClientDataManager::Instance().SimpleData->LuckDraw = 10;
    auto* win = PanelManager::Instance()->GetWindow<LuckyWin>();
    win->Show();
    Settle(win);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "daily_lucky_wheel", shot));
}

TEST_F(DailyGolden, ThePrizePopUp)
{
    auto* win = PanelManager::Instance()->GetWindow<LuckyWin>();
    auto* prize = PanelManager::Instance()->GetWindow<ReceiveLuckyWin>();
    GameDB::Instance().PlayerBaseProxy->AddDiamond(20, false);
    win->Show();
    Settle(win);
    FixedRoll roll(100);
    {
        engine::ScopedRandomSource scoped(engine::ScopedRandomSource::Which::Game, roll);
        ASSERT_TRUE(world->Tap("Lucky/Panel/DiamondBtn"));
    }
    ASSERT_TRUE(world->RunUntil([&] { return prize->IsActive(); }, 600, "the prize"));
    Settle(prize);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "daily_lucky_prize", shot));
}

TEST_F(DailyGolden, TheOdds)
{
    auto* win = PanelManager::Instance()->GetWindow<LuckyWin>();
    win->Show();
    Settle(win);
    ASSERT_TRUE(world->Tap("Lucky/Panel/IntroduceBtn"));
    auto* info = PanelManager::Instance()->GetWindow<LuckyInfoWin>();
    Settle(info);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "daily_lucky_odds", shot));
}

}  // namespace
