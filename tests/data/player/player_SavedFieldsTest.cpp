// Every field the save rewrites from the live game (the bag, the buy counts, the task book's
// data, claims and merge counts, the attachment lists) survives a save at pause and a new start
// from that file: each is changed through the game's own buttons, then read back through the game.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskItem.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "tests/activities/task/task_Support.h"
#include "tests/support/PointerRows.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::GameWorld;
using gametest::ScriptedPlayer;
using gametest::VideoAnswer;
using gametest::WindowShown;

PlayerMixProxy& Mix()
{
    return *GameDB::Instance().PlayerMixProxy;
}
PlayerTaskProxy& Book()
{
    return *GameDB::Instance().PlayerTaskProxy;
}
PlayerPendantProxy& Pendants()
{
    return *GameDB::Instance().PlayerPendantProxy;
}
PlayerBaseProxy& Base()
{
    return *GameDB::Instance().PlayerBaseProxy;
}

std::string BagCell(int i)
{
    return "Hall/GunBag/BagContainer/Bag" + std::to_string(i);
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

std::string States(const std::vector<PlayerTaskProxy::TaskInfo>& list)
{
    std::vector<std::string> parts;
    for (const auto& [id, state] : list) parts.push_back(std::to_string(id) + ":" + std::to_string(state));
    return Join(parts);
}

/// A field the save rewrites, read back through the game.
struct SavedField {
    const char* field;
    std::function<std::string()> read;
};

const std::vector<SavedField>& Fields()
{
    static const std::vector<SavedField> fields = {
        {"BagItemsStr",
         [] {
             std::vector<std::string> slots;
             for (int i = 0; i < 12; ++i) {
                 const BagItem* item = Mix().GetBagByIndex(i);
                 slots.push_back(std::to_string(item ? item->GunId() : 0));
             }
             return Join(slots);
         }},
        {"GunBuyCntDicStr", [] { return Mix().GetGunBuyCost(1).ToString() + " " + Mix().GetGunBuyCost(2).ToString(); }},
        {"DailyTaskIDList",
         [] {
             std::vector<std::string> ids;
             for (const auto& [id, state] : Book().GetDailyTaskList(false)) ids.push_back(std::to_string(id));
             return Join(ids);
         }},
        {"DailyTaskDoneList", [] { return States(Book().GetDailyTaskList(true)); }},
        {"AchieveTaskDoneList", [] { return States(Book().GetAchieveTaskList(true)); }},
        {"TaskDailyData", [] { return Join(Book().GetTaskDataByType(TaskType::Daily)); }},
        {"TaskTotalData", [] { return Join(Book().GetTaskDataByType(TaskType::Achieve)); }},
        {"TaskDailyMixData",
         [] {
             std::vector<std::string> n;
             for (uint32_t level = 1; level <= 3; ++level)
                 n.push_back(std::to_string(Book().GetMixNumByLevel(level, TaskType::Daily)));
             return Join(n);
         }},
        {"TaskTotalMixData",
         [] {
             std::vector<std::string> n;
             for (uint32_t level = 1; level <= 3; ++level)
                 n.push_back(std::to_string(Book().GetMixNumByLevel(level, TaskType::Achieve)));
             return Join(n);
         }},
        {"EquipPendantIdList",
         [] {
             std::vector<std::string> ids;
             for (uint32_t id : Pendants().GetCurEquipPendantList()) ids.push_back(std::to_string(id));
             return Join(ids);
         }},
        {"TotalPendantIdList", [] { return Pendants().TotalDataToString(); }},
    };
    return fields;
}

std::vector<std::string> ReadAll()
{
    std::vector<std::string> values;
    for (const SavedField& f : Fields()) values.push_back(f.read());
    return values;
}

class SavedFields : public ::testing::Test {
protected:
    void TearDown() override
    {
        world.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    bool TapWhenReady(const std::string& path, int maxFrames = 600)
    {
        if (!world->RunUntil([&] { return ScriptedPlayer::Touchable(path); }, maxFrames, path)) {
            ADD_FAILURE() << "open: " << gametest::OpenViews();
            return false;
        }
        return world->Tap(path);
    }
    /// The day's calendar may open over the hall at a start: closed by its button.
    void CloseCalendarIfShown()
    {
        world->RunSeconds(2.0);
        if (!WindowShown("SignWin")) return;
        ASSERT_TRUE(TapWhenReady("Sign/Panel/CloseButton"));
        ASSERT_TRUE(world->RunUntil([] { return !WindowShown("SignWin"); }, 300, "the calendar closed"));
        world->RunSeconds(0.5);
    }
    /// Collects the pop-ups a merge can open (a new gun level, a player level) by their single
    /// collect buttons.
    void CollectPopUps()
    {
        for (int round = 0; round < 4; ++round) {
            world->RunSeconds(1.0);
            bool tapped = false;
            for (const char* button : {"GunUnlock/Panel/SingleBtn", "LevelUp/Panel/GetButton"}) {
                if (ScriptedPlayer::Touchable(button)) tapped = world->Tap(button) || tapped;
            }
            if (!tapped) return;
        }
    }
    void OpenTasks()
    {
        ASSERT_TRUE(TapWhenReady("Hall/TaskButton"));
        ASSERT_TRUE(world->RunUntil([] { return WindowShown("TaskWin"); }, 300, "the task window"))
            << "open: " << gametest::OpenViews();
        world->RunSeconds(1.0);
    }
    void Claim(uint32_t id, bool achievement)
    {
        ASSERT_TRUE(world->Tap(achievement ? "Task/Panel/Tabs/AchievementToggle" : "Task/Panel/Tabs/DailyToggle"));
        world->RunSeconds(0.5);
        const auto& list = achievement ? Book().GetAchieveTaskList(false) : Book().GetDailyTaskList(false);
        TaskItem* row = tasktest::RowOf(*world, id, achievement ? "AchievementScroll" : "DailyScroll", list);
        ASSERT_NE(row, nullptr) << id;
        ASSERT_TRUE(gametest::TapObject(*world, row->ReceiveBtn->gameObject(), 30));
        world->RunSeconds(2.0);
    }

    std::unique_ptr<GameWorld> world;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(SavedFields, WhatTheSaveTakesFromTheLiveGameComesBackAfterANewStart)
{
    gametest::WorldOptions options = gametest::WithoutPeer();
    options.dataName = "saved_fields_" + std::to_string(::getpid());
    world = std::make_unique<GameWorld>(options);
    dir = world->dataDir();
    // A new world resets the proxy registrations: the seed comes after it.
    // 2016 (a million gold ever earned) is ready to claim; 1011 (30 diamonds today) follows from its
    // 30 diamonds.
    tasktest::SeedAchievementThatFinishesADailyTask();
    ASSERT_TRUE(world->BootToHall());
    world->FinishFirstRunGuide();
    ASSERT_NO_FATAL_FAILURE(CloseCalendarIfShown());
    const std::vector<std::string> fresh = ReadAll();

    // Guns bought by the buy button and two of them merged on the board.
    Base().AddGold(engine::Decimal(100000), false);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(TapWhenReady("Hall/GunBag/CallButton"));
        world->RunSeconds(0.5);
    }
    std::vector<int> ones;
    for (int i = 0; i < 12; ++i) {
        if (Mix().GetBagByIndex(i) && Mix().GetBagByIndex(i)->GunId() == 1) ones.push_back(i);
    }
    ASSERT_GE(ones.size(), 2u) << Fields()[0].read() << " open: " << gametest::OpenViews();
    ASSERT_TRUE(world->Drag(BagCell(ones[0]), BagCell(ones[1])));
    CollectPopUps();

    // An achievement and a daily task claimed in the task window.
    ASSERT_NO_FATAL_FAILURE(OpenTasks());
    ASSERT_NO_FATAL_FAILURE(Claim(2016, true));
    ASSERT_EQ(Book().GetTaskStateById(2016), 2u);
    ASSERT_NO_FATAL_FAILURE(Claim(1011, false));
    ASSERT_EQ(Book().GetTaskStateById(1011), 2u);
    ASSERT_TRUE(TapWhenReady("Task/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("TaskWin"); }, 300, "the task window closed"));

    // A box of attachments in the gun viewer, by video, and its first piece equipped.
    ASSERT_TRUE(TapWhenReady("Hall/SwitchGunButton"));
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("SelectGunWin"); }, 300, "the gun viewer"));
    ASSERT_TRUE(TapWhenReady("SelectGun/Tabs/BoxPendantToggle"));
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(TapWhenReady("SelectGun/PendantBoxView/GetObj/GetButton"));
    ASSERT_TRUE(TapWhenReady("CommonReward/Panel/GetButton", 900));
    world->RunSeconds(1.0);
    ASSERT_GT(Pendants().GetTotalPendantNum(), 0u);
    // The first pieces start the attachment guide, whose lifted copies take the taps.
    const std::string lifted = "Guide/TargetBox/";
    const bool guided = world->RunUntil([&] { return ScriptedPlayer::Touchable(lifted + "EquipPendantToggle"); }, 120,
                                        "the attachment guide");
    const std::string prefix = guided ? lifted : std::string("SelectGun/");
    ASSERT_TRUE(TapWhenReady(guided ? lifted + "EquipPendantToggle" : "SelectGun/Tabs/EquipPendantToggle"));
    ASSERT_TRUE(TapWhenReady(guided ? lifted + "CellPendantItem 0"
                                    : "SelectGun/PendantView/PendantScroll/Content/CellPendantItem 0"));
    ASSERT_TRUE(TapWhenReady(guided ? lifted + "EquipButton" : "SelectGun/PendantView/PendantEquipView/EquipButton"));
    world->RunSeconds(0.5);
    ASSERT_FALSE(Pendants().GetCurEquipPendantList().empty());

    const std::vector<std::string> played = ReadAll();
    for (size_t i = 0; i < Fields().size(); ++i) {
        if (std::string(Fields()[i].field) == "DailyTaskIDList") continue;  // the day's draw, not changed by play
        EXPECT_NE(played[i], fresh[i]) << Fields()[i].field << " was not changed by the play";
    }

    // Saved at pause, then a new start on the same folder.
    world->host().PauseFor(1.0);
    world->RunFrames(2);
    const uint64_t diamonds = Base().RealDiamond();
    world.reset();
    world = std::make_unique<GameWorld>(options);
    ASSERT_TRUE(world->BootToHall());
    ASSERT_NO_FATAL_FAILURE(CloseCalendarIfShown());
    const std::vector<std::string> restored = ReadAll();
    for (size_t i = 0; i < Fields().size(); ++i) EXPECT_EQ(restored[i], played[i]) << Fields()[i].field;

    // The claimed tasks show claimed, and a tap at their rows pays nothing again.
    ASSERT_EQ(Base().RealDiamond(), diamonds);
    ASSERT_NO_FATAL_FAILURE(OpenTasks());
    ASSERT_TRUE(world->Tap("Task/Panel/Tabs/AchievementToggle"));
    world->RunSeconds(0.5);
    EXPECT_EQ(Book().GetTaskStateById(2016), 2u);
    if (TaskItem* row = tasktest::RowOf(*world, 2016, "AchievementScroll", Book().GetAchieveTaskList(false))) {
        gametest::TapObject(*world, row->ReceiveBtn->gameObject(), 30);
        world->RunSeconds(2.0);
    }
    EXPECT_EQ(Book().GetTaskStateById(2016), 2u);
    EXPECT_EQ(Base().RealDiamond(), diamonds) << "a claimed achievement paid again";
}
