/*
 * Parses the saved task texts of the player record into lists and dictionaries once, in Init, and
 * answers queries from those parsed copies. Later changes to the record's texts are therefore not
 * seen until Init runs again.
 */
#include "data/player/PlayerTaskProxy.h"

#include "data/player/ClientDataManager.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/CastUtil.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"

void PlayerTaskProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    // Without a record the parsed members keep what they held, which is empty on a first Init.
    if (!mData) return;
    mDailyData = LogicUtil::StringToTaskData(mData->TaskDailyData.Value(), false);
    mTotalData = LogicUtil::StringToTaskData(mData->TaskTotalData.Value(), false);
    mDailyIds = LogicUtil::StringToTaskData(mData->DailyTaskIDList.Value(), true);
    mDailyDone = LogicUtil::StringToTaskData(mData->DailyTaskDoneList.Value(), true);
    mAchieveDone = LogicUtil::StringToTaskData(mData->AchieveTaskDoneList.Value(), true);
    mDailyMixGunDic = LogicUtil::StringToDictionary(mData->TaskDailyMixData.Value());
    mTotalMixGunDic = LogicUtil::StringToDictionary(mData->TaskTotalMixData.Value());
}

// Releases only the record; the parsed lists survive and can still be queried.
void PlayerTaskProxy::Uninit()
{
    mData.reset();
}

std::vector<std::string> PlayerTaskProxy::GetTaskDataByType(TaskType type) const
{
    return type == TaskType::Daily ? mDailyData : mTotalData;
}

// The flag matters only for daily tasks; Achieve returns before it is looked at.
std::vector<std::string> PlayerTaskProxy::GetTaskDoneListByType(TaskType type, bool isDailyDoneList) const
{
    if (type == TaskType::Achieve) return mAchieveDone;
    return isDailyDoneList ? mDailyDone : mDailyIds;
}

// The score is the third counter, so a list of two or fewer entries gives 0.
uint64_t PlayerTaskProxy::TotalScore() const
{
    return mTotalData.size() > 2 ? CastUtil::ParseUlong(mTotalData[2], 0) : 0;
}

void PlayerTaskProxy::CheckTaskTip()
{
    // Nothing to collect until the task book rules are layered on.
    EventManger::Instance().Trigger(EventName::EVENT_TASK_TIP, {engine::Value(false), engine::Value(false)});
}
