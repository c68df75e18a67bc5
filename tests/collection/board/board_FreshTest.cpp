// Every case of the board starts from a boot of its own, even though the worlds of one process
// share what no run can change (the parsed tables, the views, the sounds): what one case leaves
// behind, the next case never sees, whichever runs first.

#include "tests/collection/board/board_Fixture.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "engine/data/DateTime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/UiAnimation.h"
#include "framework/services/TimerManager.h"

namespace {

using boardtest::Gun;
using boardtest::WriteSlots;
using gametest::GameWorld;
using engine::Decimal;

/// What a world shows right after its boot, as the first of these cases found it.
struct FreshState {
    Decimal gold;
    std::vector<int> slots;
    std::vector<int32_t> levelTwoRewards;
    size_t tweens = 0;
    int timers = 0;
    int gunChangeHandlers = 0;
    int64_t clock = 0;
};
std::optional<FreshState> sFresh;
// Calls of a listener an earlier case left on the bag's change event.
int sLeftListenerCalls = 0;
int sListenerTag = 0;

class BoardFresh : public boardtest::BoardWorld {
protected:
    FreshState Now() const
    {
        FreshState now;
        now.gold = Base().RealGold();
        now.slots = Levels(GunBagView::kCellCount);
        now.levelTwoRewards = GameConfigManager::Instance().CfgPlayerLevel->Item("2")->rewards;
        now.tweens = engine::TweenManager::activeCount();
        now.timers = TimerManager::Instance()->RunningCount() + TimerManager::Instance()->WaitingCount();
        now.gunChangeHandlers = EventManger::Instance().HandlerCount(EventName::EVENT_GUN_DATE_CHANGE);
        now.clock = world->host().utcNowTicks();
        return now;
    }

    /// The world is as fresh as the first case found it; then the case leaves gold, a gun, an open
    /// pop-up, a running tween, a timer, a listener, a changed table and a later clock behind.
    void ExpectFreshThenLeaveEverything()
    {
        const FreshState now = Now();
        if (!sFresh) sFresh = now;
        // A boot runs a frame or two more or less, and the board pays its output by the frame.
        EXPECT_LT(now.gold, sFresh->gold + Decimal(1000)) << "the gold of a boot, not an earlier case's";
        EXPECT_EQ(now.slots, sFresh->slots);
        EXPECT_EQ(now.levelTwoRewards, sFresh->levelTwoRewards) << "the table as shipped";
        EXPECT_EQ(now.tweens, sFresh->tweens);
        EXPECT_EQ(now.timers, sFresh->timers);
        EXPECT_EQ(now.gunChangeHandlers, sFresh->gunChangeHandlers);
        EXPECT_LT(std::abs(now.clock - sFresh->clock), int64_t{10} * 10'000'000) << "the clock of a boot";
        EXPECT_EQ(GameWorld::Find("MessageClose"), nullptr) << "no pop-up open";
        const int leftCalls = sLeftListenerCalls;
        WriteSlots({Gun(3)}, 4);  // raises the bag's change event
        EXPECT_EQ(sLeftListenerCalls, leftCalls) << "no listener of an earlier case";

        Base().AddGold(Decimal(123456), false);
        WriteSlots({Gun(9), Gun(9)}, 4);
        UITools::ShowMsgClose("MsgQuit", nullptr, nullptr);
        ASSERT_TRUE(world->RunUntil([] { return GameWorld::Find("MessageClose") != nullptr; }, 120, "the pop-up"));
        engine::UiTweens::Fade(board->Item(0)->Icon.Get(), 0.0f, 100.0f);
        TimerManager::Instance()->Register(100.0f, [] { ADD_FAILURE() << "a timer of an earlier case fired"; });
        EventManger::Instance().Register(
            EventName::EVENT_GUN_DATE_CHANGE,
            EventFunc::Keyed(&sListenerTag, 0, [](const engine::Args&) { ++sLeftListenerCalls; }));
        GameConfigManager& cfg = GameConfigManager::Instance();
        auto table = std::make_shared<Configs::CfgPlayerLevel>(*cfg.CfgPlayerLevel);
        Configs::PlayerLevelData row = *table->Item("2");
        row.rewards = {999};
        table->Add("2", row);
        cfg.CfgPlayerLevel = table;
        ClientDataManager::Instance().SaveClientData();
        world->host().AdvanceClock(3 * 24 * 3600.0);
        world->RunFrames(5);
        EXPECT_GT(engine::TweenManager::activeCount(), sFresh->tweens) << "the fade still runs";
    }
};

TEST_F(BoardFresh, ACaseLeavesItsGoldGunPopUpTweenAndTableBehind)
{
    ExpectFreshThenLeaveEverything();
}

TEST_F(BoardFresh, TheNextCaseFindsNoneOfThem)
{
    ExpectFreshThenLeaveEverything();
}

}  // namespace
