/*
 * Makes the task and leaderboard interface known to the engine by name and adds the task book to
 * the player data. RegisterTaskTypes describes the views and list rows to the reflection system,
 * then sets the factories for both windows. RegisterTaskProxies is a separate step that touches
 * only the player-data container.
 */
#include "activities/task/TaskModule.h"

#include <memory>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/rank/RankWin.h"
#include "activities/task/TaskItem.h"
#include "activities/task/TaskWin.h"
#include "data/player/GameDB.h"
#include "engine/reflect/Reflect.h"
#include "framework/ui/WindowRegistry.h"

void RegisterTaskTypes()
{
    // The flag lives for the whole run and is set before any registration, so a repeated call
    // returns without registering anything twice.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // Each string is a key independent of the C++ identifier: renaming a member does not change
    // it, so a rename has to consider both.
    Reflect<TaskBhvr>("TaskBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &TaskBhvr::CloseButton)
        .Field("ClosePanel", &TaskBhvr::ClosePanel)
        .Field("DailyToggle", &TaskBhvr::DailyToggle)
        .Field("AchievementToggle", &TaskBhvr::AchievementToggle)
        .Field("DailyScroll", &TaskBhvr::DailyScroll)
        .Field("AchievementScroll", &TaskBhvr::AchievementScroll)
        .Field("DailyRedPoint", &TaskBhvr::DailyRedPoint)
        .Field("AchieveRedPoint", &TaskBhvr::AchieveRedPoint);
    // Besides its fields, the row exposes ScrollCellIndex by name, since that is the entry through
    // which the looping list hands a cell its index.
    Reflect<TaskItem>("TaskItem")
        .Base<engine::Behaviour>()
        .Field("TaskIcon", &TaskItem::TaskIcon)
        .Field("TaskExplain", &TaskItem::TaskExplain)
        .Field("TaskProgress", &TaskItem::TaskProgress)
        .Field("TaskProgressText", &TaskItem::TaskProgressText)
        .Field("ReceiveBtn", &TaskItem::ReceiveBtn)
        .Field("GotoBtn", &TaskItem::GotoBtn)
        .Field("ReceiveGroup", &TaskItem::ReceiveGroup)
        .Field("GotoGroup", &TaskItem::GotoGroup)
        .Field("ReceivedText", &TaskItem::ReceivedText)
        .Field("RewardList", &TaskItem::RewardList)
        .Method("ScrollCellIndex", &TaskItem::ScrollCellIndex);
    Reflect<RankBhvr>("RankBhvr")
        .Base<UIBehavior>()
        .Field("_closeBtn", &RankBhvr::_closeBtn)
        .Field("_closeBtn2", &RankBhvr::_closeBtn2)
        .Field("_refreshTime", &RankBhvr::_refreshTime)
        .Field("_outLine", &RankBhvr::_outLine)
        .Field("_toggleTrace1", &RankBhvr::_toggleTrace1)
        .Field("_toggleTrace2", &RankBhvr::_toggleTrace2)
        .Field("_scrollTraceRect", &RankBhvr::_scrollTraceRect)
        .Field("_scrollLevelRect", &RankBhvr::_scrollLevelRect)
        .Field("_selfTraceInfo", &RankBhvr::_selfTraceInfo)
        .Field("_selfLevelInfo", &RankBhvr::_selfLevelInfo);
    Reflect<RankItem>("RankItem")
        .Base<engine::Behaviour>()
        .Field("_orderIndexPic", &RankItem::_orderIndexPic)
        .Field("_topIndexPic", &RankItem::_topIndexPic)
        .Field("_indexNum", &RankItem::_indexNum)
        .Field("_name", &RankItem::_name)
        .Field("_infoWords", &RankItem::_infoWords)
        .Field("_index", &RankItem::_index)
        .Field("_type", &RankItem::_type);
    // Each factory call builds a new window and passes its ownership to the caller; nothing is
    // created at registration.
    WindowRegistry::SetFactory("TaskWin", [] { return std::make_unique<TaskWin>(); });
    WindowRegistry::SetFactory("RankWin", [] { return std::make_unique<RankWin>(); });
}

void RegisterTaskProxies()
{
    // Passes a pointer to the member, not a book, so it names the slot in GameDB that the task
    // window and its rows later read.
    GameDB::RegisterProxy(&GameDB::PlayerTaskProxy);
}

void InstallTaskHooks() {}
