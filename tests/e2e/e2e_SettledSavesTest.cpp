// A save never writes a charge or a claim without what it pays for: the periodic save, the
// focus-loss save and the quit each find on disk the timed gold of a task claimed while its coins
// still fly, and the prize of a paid wheel spin or a bought timed prop still waiting in its pop-up.
// The file is read right after the save, as a start after a kill at that moment would read it.

#include "tests/support/GameWorld.h"
#include "tests/support/PointerRows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "activities/daily/LuckyWin.h"
#include "activities/daily/ReceiveLuckyWin.h"
#include "activities/task/TaskItem.h"
#include "activities/task/TaskWin.h"
#include "activities/store/TimePropBhvr.h"
#include "activities/store/TimePropItemView.h"
#include "activities/store/TimePropWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/util/StorageUtil.h"
#include "app/startup/Main.h"
#include "framework/ui/PanelManager.h"
#include "hall/rewards/CommonRewardWin.h"
#include "tests/activities/task/task_Support.h"

namespace {

using engine::Decimal;
using gametest::GameWorld;
using Json = nlohmann::json;

PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

template <class W>
W* Win()
{
    return PanelManager::Instance()->GetWindow<W>();
}

/// The saves made while the game runs, besides the pause's.
enum class Save { Periodic, FocusLoss, Quit };
struct SaveWay {
    const char* name;
    Save save;
};
constexpr SaveWay kPeriodic{"the periodic save", Save::Periodic};
constexpr SaveWay kFocusLoss{"the focus-loss save", Save::FocusLoss};
constexpr SaveWay kQuit{"the quit", Save::Quit};

/// Makes the save, then reads "player.data" as the next start would: its "PlayerData" object.
Json SaveAndRead(GameWorld& world, Save save)
{
    switch (save) {
    case Save::Periodic:
        // Real time passes the save period; the next frames are the game's own.
        world.host().AdvanceClock(Main::SavePeriodSeconds + 1.0);
        world.RunFrames(2);
        break;
    case Save::FocusLoss: world.host().SetFocus(false); break;
    case Save::Quit: world.host().Quit(); break;
    }
    const StorageReadResult read = StorageUtil::Read(ClientDataManager::FileName);
    if (save == Save::FocusLoss) world.host().SetFocus(true);
    if (read.status != StorageReadStatus::Ok) return nullptr;
    const Json doc = Json::parse(read.text, nullptr, false);
    return doc.is_object() && doc.contains("PlayerData") ? doc["PlayerData"] : Json();
}

Decimal SavedGold(const Json& rec)
{
    return Decimal::ParseOr(rec.is_object() ? rec.value("GoldStr", "0") : "0", Decimal());
}

/// A game source whose every draw of Range(1, 101) gives 100: the wheel's 100-diamond slot.
class LastSlotRoll : public engine::RandomSource {
public:
    uint32_t NextUInt() override { return static_cast<uint32_t>(((99ull << 32) + (1ull << 31)) / 100); }
};

/// A booted hall with best gun 10 and the bag [10, 10, 8] (84 gold a second), 20 diamonds and
/// the record seeded as edit says, then put past the first-run guide (the hall's own pop-ups wait
/// for no guide at its entry, so none covers the hall's buttons).
std::unique_ptr<GameWorld> Hall(const std::function<void(PlayerSimpleData&)>& edit = {})
{
    auto world = std::make_unique<GameWorld>(gametest::WithoutPeer());
    tasktest::SeedRecord([edit](PlayerSimpleData& r) {
        r.BagItemsStr = tasktest::Bag({10, 10, 8}, 4);
        r.MyGunMaxLevel = 10;
        r.CurEquipId = 10;
        r.CharLevel = 3;
        r.Gem = 20;
        if (edit) edit(r);
        r.GuideStep = 1;
    });
    EXPECT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    return world;
}

/// Taps a hall button and runs until window W has opened.
template <class W>
bool OpenByHallButton(GameWorld& world, const char* button)
{
    if (!world.Tap(button)) return false;
    if (!world.RunUntil([] { return Win<W>()->IsActive(); }, 300, button)) return false;
    world.RunSeconds(0.6);
    return true;
}

/// The claim button of a daily task's row, or null when no row shows it.
engine::GameObject* ClaimButtonOf(uint32_t id)
{
    engine::GameObject* scroll = GameWorld::Find("Task/Panel/DailyScroll");
    auto* loop = scroll ? scroll->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
    if (!loop) return nullptr;
    for (const auto& [index, cell] : loop->visibleCells()) {
        TaskItem* item = cell ? cell->GetComponent<TaskItem>() : nullptr;
        if (item && item->mTaskId == id && item->ReceiveBtn) return item->ReceiveBtn->gameObject();
    }
    return nullptr;
}

}  // namespace

TEST(SettledSaves, TheTimedGoldOfATaskClaimedWhileItsCoinsFlyIsInTheNextSave)
{
    for (const SaveWay& way : {kPeriodic, kFocusLoss, kQuit}) {
        SCOPED_TRACE(way.name);
        // Task 1004 reached (eight stages): 25 diamonds and ten minutes of output, 206,400 gold.
        auto world = Hall([](PlayerSimpleData& r) {
            tasktest::SeedTasks(r, "1004|1001|1003|1005|1010|1012");
            r.TaskDailyData = std::string("0|8|0|0|0");
        });
        ASSERT_TRUE(OpenByHallButton<TaskWin>(*world, "Hall/TaskButton"));
        const Decimal before = Base().RealGold();
        ASSERT_TRUE(gametest::TapObject(*world, ClaimButtonOf(1004), 2));
        const Json saved = SaveAndRead(*world, way.save);
        ASSERT_TRUE(saved.is_object());
        EXPECT_NE(saved.value("DailyTaskDoneList", "").find("1004"), std::string::npos) << "saved as claimed";
        EXPECT_GE(SavedGold(saved) - before, Decimal(206400)) << "saved " << saved.value("GoldStr", "");
    }
}

namespace {

/// A paid reward left in its pop-up, and what the save must hold for it.
struct Prize {
    const char* name;
    /// Pays for the prize and runs until it waits; returns the gold the save must hold at least.
    std::function<Decimal(GameWorld&)> pay;
    uint64_t diamonds;
};

/// A 20-diamond spin landing on the 100-diamond slot; waits until the prize pop-up shows or, with
/// midSpin, while the wheel still turns.
Decimal SpinForOneHundredDiamonds(GameWorld& world, bool midSpin)
{
    EXPECT_TRUE(OpenByHallButton<LuckyWin>(world, "Hall/LuckyButton"));
    EXPECT_TRUE(world.Tap("Lucky/Panel/DiamondBtn", 0));
    if (midSpin) {
        world.RunFrames(30);
        EXPECT_TRUE(Win<LuckyWin>()->IsSpinning());
    } else {
        EXPECT_TRUE(world.RunUntil([] { return ReceiveLuckyWin::Instance()->IsActive(); }, 900, "the prize pop-up"));
        world.RunSeconds(0.6);
    }
    EXPECT_EQ(Base().RealDiamond(), 0u) << "paid";
    return Base().RealGold();
}

/// The first timed prop bought for 20 diamonds, its gold waiting in the common reward pop-up.
Decimal BuyFirstTimedProp(GameWorld& world)
{
    EXPECT_TRUE(OpenByHallButton<TimePropWin>(world, "Hall/TimePropButton"));
    engine::LoopScrollRect* list = Win<TimePropWin>()->mUIResView()->TimePropScroll.Get();
    TimePropItemView* row = gametest::RowAt<TimePropItemView>(world, list, 0);
    EXPECT_TRUE(row && gametest::TapObject(world, row->BuyButton->gameObject(), 10));
    CommonRewardWin* reward = Win<CommonRewardWin>();
    EXPECT_TRUE(world.RunUntil([reward] { return reward->IsActive(); }, 300, "the reward pop-up"));
    EXPECT_TRUE(reward->HasPendingGrant());
    EXPECT_EQ(Base().RealDiamond(), 0u) << "paid";
    return Base().RealGold() + (reward->Counts().empty() ? Decimal() : reward->Counts()[0]);
}

}  // namespace

TEST(SettledSaves, APaidPrizeWaitingInItsPopUpIsInThePeriodicAndTheFocusLossSave)
{
    const Prize prizes[] = {
        {"a wheel spin still turning", [](GameWorld& w) { return SpinForOneHundredDiamonds(w, true); }, 100},
        {"a wheel prize on show", [](GameWorld& w) { return SpinForOneHundredDiamonds(w, false); }, 100},
        {"a timed prop in the reward pop-up", BuyFirstTimedProp, 0},
    };
    for (const Prize& prize : prizes) {
        for (const SaveWay& way : {kPeriodic, kFocusLoss}) {
            SCOPED_TRACE(std::string(prize.name) + ", " + way.name);
            auto world = Hall();
            LastSlotRoll lastSlot;
            engine::ScopedRandomSource roll(engine::ScopedRandomSource::Which::Game, lastSlot);
            const Decimal gold = prize.pay(*world);
            if (::testing::Test::HasFatalFailure()) return;
            const Json saved = SaveAndRead(*world, way.save);
            ASSERT_TRUE(saved.is_object());
            EXPECT_EQ(saved.value("Gem", uint64_t{99999}), prize.diamonds);
            EXPECT_GE(SavedGold(saved), gold) << "saved " << saved.value("GoldStr", "");
            // What the pop-up still offers was granted once: closing it adds nothing.
            PanelManager::Instance()->HideAll();
            world->RunSeconds(5.0);
            EXPECT_EQ(Base().RealDiamond(), prize.diamonds);
        }
    }
}
