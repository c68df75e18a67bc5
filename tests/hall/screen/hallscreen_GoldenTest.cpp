// Offscreen GL pictures of the hall screen compared with committed pictures by RGB with a
// tolerance: the hall with its dots and the 3D gun, a gold stage in the gold rain, the challenge
// panel, a hall tip and the side drawer. GAME_UPDATE_GOLDEN=1 rewrites them (look before committing).

#include "tests/support/GoldenHall.h"

#include <gtest/gtest.h>

#include "collection/economy/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "activities/task/PlayerTaskProxy.h"
#include "engine/render/scene/Renderer.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/PanelManager.h"
#include "hall/screen/HallSideWin.h"
#include "hall/screen/HallWin.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
// Puts the hall into a known state, draws it, and compares the picture and the visible texts with
// what is expected. SetUp fixes the equipped gun for all the tests. A test that depends on record
// or key-value data writes that first and calls Reshow, because the hall takes it in while it is
// shown; events whose effect belongs on top of the shown hall are raised after that. Check comes
// last in a test, once the screen has had time to reach the moment to be pictured.
HallWin& Hall()
{
    return *PanelManager::Instance()->GetWindow<HallWin>();
}

class HallScreenGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        // GTEST_SKIP and ASSERT return just from the function they stand in, so a skip or failure
        // in the base SetUp still arrives here. Without this return the lines below would go on
        // with a world that did not come up.
        if (IsSkipped() || HasFatalFailure()) return;
        world->FinishFirstRunGuide();
        // The highest owned level is raised before gun 10 is equipped. The texts 铁砧左轮 and 左轮手枪 in
        // the lists below are this gun's names.
        Rec().MyGunMaxLevel = 10;
        GameDB::Instance().PlayerMixProxy->SwitchEquipGun(10);
    }
    void TearDown() override
    {
        // The renderer is reset before the base fixture takes down its own set-up.
        engine::Renderer::ResetState();
        GoldenHallTest::TearDown();
    }
    /// Shows the hall again with the record as the test left it, and lets it settle.
    void Reshow()
    {
        Hall().Hide();
        // Hiding takes some frames, so the show waits until the hide is over.
        ASSERT_TRUE(world->RunUntil([] { return !Hall().IsActive(); }, 60, "the hall hidden"));
        Hall().Show();
        ASSERT_TRUE(world->RunUntil([] { return Hall().IsActive() && Hall().isCanHide(); }, 60, "the hall shown"));
        world->RunSeconds(1.0);
    }
    /// Checks the picture and the texts shown under root.
    void Check(const char* name, const char* root, const std::vector<std::string>& texts)
    {
        goldentest::Shot shot;
        // A fatal failure of the picture returns here, and the texts are then left unchecked.
        ASSERT_NO_FATAL_FAILURE(hall->Check("hall", name, shot));
        gametest::ExpectShownTexts(root, texts);
    }
};

TEST_F(HallScreenGolden, TheHallWithItsDotsAndTheGunInThreeD)
{
    Rec().Stage = 3;
    ASSERT_NO_FATAL_FAILURE(Reshow());
    EventManger& bus = EventManger::Instance();
    // Raised after Reshow, so the dots are set on the hall that is already on show.
    bus.Trigger(EventName::EVENT_SIGN_TIP, {engine::Value(true)});
    bus.Trigger(EventName::EVENT_TASK_TIP, {engine::Value(true), engine::Value(false)});
    world->RunFrames(2);
    Check("hallscreen_hall", "Hall",
          {"签到",       "转盘",      "排行", "任务",     "商店",     "限时道具", "免费金币", "设置",
           "速度 100%",  "产出 100%", "X2",   "自动合成", "铁砧左轮", "左轮手枪", "枪械",     "挑战",
           "第10关解锁", "1",         "50",   "第3关",    "普通关卡", "开始战斗"});
}

TEST_F(HallScreenGolden, AGoldStageInTheGoldRain)
{
    // With this key at "1" the button offers 金币关卡 in place of 普通关卡.
    GameDB::Instance().PlayerKVProxy->Set("ICLIGM", "1");
    ASSERT_NO_FATAL_FAILURE(Reshow());
    // The rain must start after Reshow, as hiding the hall stops it.
    EventManger::Instance().Trigger(EventName::EVENT_SUPPLY_OUTPUT_BEGIN);
    world->RunSeconds(1.2);  // the first coins are half way down
    Check("hallscreen_gold_rain", "Hall",
          {"签到",       "转盘",      "排行", "任务",     "商店",     "限时道具", "免费金币", "设置",
           "速度 100%",  "产出 100%", "X2",   "自动合成", "铁砧左轮", "左轮手枪", "枪械",     "挑战",
           "第10关解锁", "1",         "50",   "第1关",    "金币关卡", "开始战斗"});
}

TEST_F(HallScreenGolden, TheChallengePanelAfterTheFreeEntry)
{
    Rec().Stage = 12;
    // The third field is the best score: 12345 is shown as 12.3K. Init makes the proxy take in the
    // changed record.
    Rec().TaskTotalData = "0|0|12345|0|0";
    GameDB::Instance().PlayerTaskProxy->Init();
    // One entry used and dated now leaves 0 of the day's 1.
    Rec().ChallengeUseCnt = 1;
    Rec().ChallengeUseTime = engine::DateTime::Now();
    ASSERT_NO_FATAL_FAILURE(Reshow());
    Check("hallscreen_challenge", "Hall",
          {"签到",
           "转盘",
           "排行",
           "任务",
           "商店",
           "限时道具",
           "免费金币",
           "设置",
           "速度 100%",
           "产出 100%",
           "X2",
           "自动合成",
           "铁砧左轮",
           "左轮手枪",
           "枪械",
           "挑战",
           "今日免费次数：0/1",
           "最高分：12.3K",
           "1",
           "50",
           "第12关",
           "普通关卡",
           "开始战斗"});
}

TEST_F(HallScreenGolden, AHallTip)
{
    EventManger& bus = EventManger::Instance();
    // Pushing just queues the tip; the trigger on the next line puts it on show.
    bus.Trigger(EventName::EVENT_PUSH_HALL_TIP, {engine::Value(100010)});
    bus.Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
    world->RunSeconds(0.4);  // popped in, well before its second is over
    Check("hallscreen_tip", "Hall",
          {"签到",       "转盘",           "排行", "任务",     "商店",     "限时道具", "免费金币", "设置",
           "速度 100%",  "产出 100%",      "X2",   "自动合成", "铁砧左轮", "左轮手枪", "枪械",     "挑战",
           "第10关解锁", "自动合成已开启", "1",    "50",       "第1关",    "普通关卡", "开始战斗"});
}

TEST_F(HallScreenGolden, TheSideDrawer)
{
    ASSERT_TRUE(world->Tap("Hall/ArrowButton"));
    auto* side = PanelManager::Instance()->GetWindow<HallSideWin>();
    ASSERT_TRUE(world->RunUntil([&] { return side->IsActive() && side->isCanHide(); }, 120, "the drawer"));
    world->RunSeconds(0.5);
    Check("hallscreen_drawer", "HallSide", {"快捷入口", "公告", "邮件", "任务", "设置"});
}

}  // namespace
