/*
 * Keeps the player's daily tasks and achievements: it counts game events, works out which tasks
 * can be claimed and records the claims. Init loads the saved counters, splits the task table by
 * kind, settles the day and then starts listening. The event handlers update a daily and a
 * lifetime figure and raise the task tip. GetTaskStateById compares those figures with a task's
 * target, giving 1 for claimable, 2 for claimed and 3 for not reached, and the Construct methods
 * turn these states into sorted lists.
 */
#include "activities/task/PlayerTaskProxy.h"

#include <algorithm>
#include <limits>

#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/RandomSource.h"
#include "engine/core/SeededRandom.h"
#include "engine/data/DateTime.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

using engine::Decimal;
using Configs::TaskData;

namespace {

const Configs::CfgTask* Table()
{
    if (!GameConfigManager::HasInstance()) return nullptr;
    return GameConfigManager::Instance().CfgTask.get();
}

// Searches the table the config manager holds at this moment; null stands for a missing table as
// well as an unknown id.
const TaskData* Row(uint32_t id)
{
    const Configs::CfgTask* table = Table();
    return table ? table->Item(static_cast<long long>(id)) : nullptr;
}

TaskType KindOf(const TaskData& row)
{
    // Any type other than 0 is an achievement. InitList splits the table by the same test, and the
    // two have to agree.
    return row.taskType == 0 ? TaskType::Daily : TaskType::Achieve;
}

// Targets and weights below 0 are not meant to occur; they count as 0.
int64_t TargetOf(const TaskData& row)
{
    return row.conditionCount.empty() ? 0 : std::max<int64_t>(row.conditionCount[0], 0);
}

uint32_t LevelOf(const TaskData& row)
{
    // The second number is a level and matters to condition 8 only: {5, 12} asks for a count of 5
    // at level 12.
    return row.conditionCount.size() > 1 ? static_cast<uint32_t>(std::max(row.conditionCount[1], 0)) : 0;
}

int64_t WeightOf(const TaskData& row)
{
    return std::max<int64_t>(row.random, 0);
}

std::vector<uint32_t> ParseIds(const NullableString& text)
{
    std::vector<uint32_t> ids;
    for (const std::string& part : LogicUtil::StringToTaskData(text.Value(), true)) {
        // A part that is not a number is dropped; a number without a row is kept (saved back).
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) continue;
        ids.push_back(CastUtil::ParseUint(part, 0));
    }
    return ids;
}

std::vector<std::string> IdTexts(const std::vector<uint32_t>& ids)
{
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (uint32_t id : ids) out.push_back(std::to_string(id));
    return out;
}

void ParseCounters(const NullableString& text, uint64_t* counters[5])
{
    const std::vector<std::string> parts = LogicUtil::StringToTaskData(text.Value(), false);
    // The counters are told apart by place alone, so the callers' order has to match the one
    // GetTaskDataByType writes. Missing parts become 0: the parts 12 and 3 give 12, 3, 0, 0, 0.
    for (size_t i = 0; i < 5; ++i) *counters[i] = i < parts.size() ? CastUtil::ParseUlong(parts[i], 0) : 0;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

void Raise(const char* name, engine::Args args = {})
{
    EventManger::Instance().Trigger(name, args);
}

void Increment(uint64_t& counter)
{
    // Stays at the largest value, since wrapping round to 0 would wipe out the progress.
    if (counter < std::numeric_limits<uint64_t>::max()) ++counter;
}

}  // namespace

PlayerTaskProxy::~PlayerTaskProxy()
{
    // The event handlers and the login listener hold this object's pointer, so they must go before
    // it does. After Uninit the call does nothing, as mListening is already false.
    Listen(false);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void PlayerTaskProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    // The order matters: the daily draw picks from the lists InitList builds, and the achievement
    // states need the loaded totals. Listening starts after the loading, so that no counted event
    // is overwritten by a saved figure.
    InitTotalData();
    InitList();
    CheckIsRefreshDailyTask();
    ConstructAchieveTask();
    Listen(true);
    SendRanks();
}

void PlayerTaskProxy::Uninit()
{
    Listen(false);
    mData.reset();
}

void PlayerTaskProxy::Listen(bool on)
{
    // A repeated call changes nothing; a second registration could have each event counted twice.
    if (on == mListening) return;
    mListening = on;
    EventManger& bus = EventManger::Instance();
    // Built anew on each call, so Unregister has to recognise a handler by its object and method.
    const std::pair<const char*, EventFunc> handlers[] = {
        {EventName::EVENT_MIX_GUN, EventFunc(this, &PlayerTaskProxy::OnMixGun)},
        {EventName::EVENT_STAGE_SUCCESS, EventFunc(this, &PlayerTaskProxy::OnStageSuccess)},
        {EventName::EVENT_CHALLENGE_SCORE, EventFunc(this, &PlayerTaskProxy::OnChallengeScore)},
        {GameEvent::TARGET_DESTROY, EventFunc(this, &PlayerTaskProxy::OnTargetDestory)},
        {EventName::EVENT_WATCH_VIDEO, EventFunc(this, &PlayerTaskProxy::OnWatchVideo)},
    };
    for (const auto& [name, handler] : handlers) {
        if (on) {
            bus.Register(name, handler);
        } else {
            bus.Unregister(name, handler);
        }
    }
    // Without a ServerDB there is no login listener to take off, and Instance() is not asked for
    // during a shutdown.
    if (!ServerDB::HasInstance() && !on) return;
    // The start-up uploads may meet the not-logged-in gate: every successful login sends again.
    if (on) {
        ServerDB::Instance().AddLoginSuccessListener(this, [this] { SendRanks(); });
    } else {
        ServerDB::Instance().RemoveLoginSuccessListener(this);
    }
}

void PlayerTaskProxy::SendRanks() const
{
    // The score is sent as its low 32 bits. The second argument is 1 for the score and 2 for the
    // stage.
    ServerDB::SendUpdateRank(static_cast<uint32_t>(mTotalScore & 0xFFFFFFFFu), 1);
    const auto base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy : nullptr;
    ServerDB::SendUpdateRank(base ? base->Stage() : (mData ? mData->Stage : 0), 2);
}

void PlayerTaskProxy::InitTotalData()
{
    if (!mData) return;
    uint64_t* totals[5] = {&mTotalMixGun, &mTotalStage, &mTotalScore, &mTotalDestory, &mTotalWatchVideo};
    ParseCounters(mData->TaskTotalData, totals);
    mTotalMixGunDic = LogicUtil::StringToDictionary(mData->TaskTotalMixData.Value());
    mAchieveDoneList = ParseIds(mData->AchieveTaskDoneList);
}

void PlayerTaskProxy::InitList()
{
    // The lists point into the table's rows, so they are emptied before mTable lets go of the
    // table they came from.
    mAllDailyList.clear();
    mAllAchieveList.clear();
    mTable = GameConfigManager::HasInstance() ? GameConfigManager::Instance().CfgTask : nullptr;
    const Configs::CfgTask* table = mTable.get();
    if (!table) return;
    for (const auto& [key, row] : *table) {
        (row.taskType == 0 ? mAllDailyList : mAllAchieveList).push_back(&row);
    }
}

void PlayerTaskProxy::InitDailyData(bool isReset)
{
    mDailyDoneList.clear();
    mDailyList.clear();
    mDailyMixGunDic.clear();
    uint64_t* daily[5] = {&mDailyMixGun, &mDailyStage, &mDailyScore, &mDailyDestory, &mDailyWatchVideo};
    // A new day starts from zero without reading the saved texts, which may still hold the old
    // day's figures.
    if (isReset || !mData) {
        for (uint64_t* counter : daily) *counter = 0;
        return;
    }
    ParseCounters(mData->TaskDailyData, daily);
    mDailyDoneList = ParseIds(mData->DailyTaskDoneList);
    mDailyList = ParseIds(mData->DailyTaskIDList);
    mDailyMixGunDic = LogicUtil::StringToDictionary(mData->TaskDailyMixData.Value());
}

// ---------------------------------------------------------------------------------------------
// The day

void PlayerTaskProxy::CheckIsRefreshDailyTask()
{
    const engine::DateTime now = engine::DateTime::Now();
    const int64_t today = DateTimeUtil::GetUnixTimestampByDateTime(now.Date());
    // The last refresh is compared with today's midnight. A refresh at 09:00 today lies 9 hours
    // after it, so the difference is negative and the day is the same; one at 10:00 yesterday lies
    // 14 hours before it, so a new day begins. A stored time in the future also counts as today.
    if (mData && today - mData->DailyRefreshTime <= 0) {
        // The saved texts are read only while no list is built; otherwise a later check on the
        // same day would replace the live counters with older saved ones.
        if (mDailyTaskList.empty()) InitDailyData(false);
        ConstructDailyTask();
        return;
    }
    if (mData) mData->DailyRefreshTime = DateTimeUtil::GetUnixTimestampByDateTime(now);
    InitDailyData(true);
    // Has to follow InitDailyData, which clears mDailyList and would throw away the new draw.
    ResetDailyTask();
    if (mData) {
        // Today's gold and diamonds are measured from these baselines. They are set before
        // ConstructDailyTask, or conditions 6 and 7 would be judged against the previous day's.
        mData->DailyFirstTotalGold = NullableString(mData->TotalGoldStr);
        mData->DailyFirstTotalDiamond = NullableString(std::to_string(mData->TotalGem));
    }
    ConstructDailyTask();
}

void PlayerTaskProxy::ResetDailyTask()
{
    mDailyTaskList.clear();
    mDailyList.clear();
    for (const TaskData* row : CreateDailyTasks()) mDailyList.push_back(static_cast<uint32_t>(row->id));
}

PlayerTaskProxy::TaskRows PlayerTaskProxy::CreateDailyTasks() const
{
    return GetRandomList(mAllDailyList, DailyTaskNum);
}

int32_t PlayerTaskProxy::GetRandomSeed()
{
    const uint32_t bytes = engine::RandomSource::Crypto().NextUInt();
    const uint8_t b[4] = {static_cast<uint8_t>(bytes), static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes >> 16),
                          static_cast<uint8_t>(bytes >> 24)};
    // Joining the bytes lowest first gives back the number drawn; as int32_t it is negative when
    // the top bit is set.
    const uint32_t little = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return static_cast<int32_t>(little);
}

PlayerTaskProxy::TaskRows PlayerTaskProxy::GetRandomList(const TaskRows& list, uint32_t count)
{
    // With nothing to choose, the whole list comes back in its own order. A count of 0 does the
    // same and does not mean an empty result.
    if (count == 0 || count >= list.size()) return list;
    int64_t total = 0;
    // Weights 10, 0 and 5 add up to 11 + 1 + 6 = 18. The extra 1 keeps the total above 0 even when
    // no row has a weight.
    for (const TaskData* row : list) total += WeightOf(*row) + 1;
    const int32_t range = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    // The seed goes through uint32_t so that a negative one is not sign-extended: -1 becomes
    // 4294967295.
    engine::SeededRandom random(static_cast<uint64_t>(static_cast<uint32_t>(GetRandomSeed())));
    std::vector<std::pair<size_t, int64_t>> scores;
    scores.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // A weight is a head start, not a guarantee. With a range of 18, weight 10 and a draw of 2
        // score 13, while weight 0 and a draw of 15 score 16 and come out ahead.
        scores.emplace_back(i, WeightOf(*list[i]) + random.Range(0, range) + 1);
    }
    std::sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    TaskRows out;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) out.push_back(list[scores[i].first]);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Progress and states

uint32_t PlayerTaskProxy::GetMixNumByLevel(uint32_t level, TaskType type) const
{
    const auto& dic = type == TaskType::Daily ? mDailyMixGunDic : mTotalMixGunDic;
    const uint32_t* count = OrderedDictionaryFind(dic, level);
    return count ? *count : 0;
}

Decimal PlayerTaskProxy::GetTotalGold() const
{
    return mData ? CastUtil::ParseDecimal(mData->TotalGoldStr, Decimal::Zero) : Decimal::Zero;
}

Decimal PlayerTaskProxy::GetDailyGold() const
{
    if (!mData) return Decimal::Zero;
    return GetTotalGold() - CastUtil::ParseDecimal(mData->DailyFirstTotalGold.Value(), Decimal::Zero);
}

uint64_t PlayerTaskProxy::GetTotalDiamond() const
{
    return mData ? mData->TotalGem : 0;
}

uint64_t PlayerTaskProxy::GetDailyDiamond() const
{
    if (!mData) return 0;
    const uint64_t baseline = CastUtil::ParseUlong(mData->DailyFirstTotalDiamond.Value(), 0);
    // The difference is unsigned, so a total below the baseline must not be subtracted: 620
    // against 500 gives 120, and 480 against 500 gives 0.
    return mData->TotalGem > baseline ? mData->TotalGem - baseline : 0;
}

uint64_t PlayerTaskProxy::GetTaskProgress(TaskType type, int32_t conditionType) const
{
    const bool daily = type == TaskType::Daily;
    // Conditions 6 and 8 fall to the default and give 0 here; GetTaskStateById handles them
    // itself, because gold is a Decimal and condition 8 needs a level. Condition 3 is a best
    // score, not a sum.
    switch (conditionType) {
    case 1: return daily ? mDailyMixGun : mTotalMixGun;
    case 2: return daily ? mDailyStage : mTotalStage;
    case 3: return daily ? mDailyScore : mTotalScore;
    case 4: return daily ? mDailyDestory : mTotalDestory;
    case 5: return daily ? mDailyWatchVideo : mTotalWatchVideo;
    case 7: return daily ? GetDailyDiamond() : GetTotalDiamond();
    default: return 0;
    }
}

bool PlayerTaskProxy::GetTaskIsDone(uint32_t taskID, TaskType type) const
{
    return Contains(type == TaskType::Daily ? mDailyDoneList : mAchieveDoneList, taskID);
}

uint32_t PlayerTaskProxy::GetTaskStateById(uint32_t taskID) const
{
    const TaskData* row = Row(taskID);
    // An unknown id reads as not reached, which also keeps GetRewards from recording it.
    if (!row) return 3;
    const TaskType kind = KindOf(*row);
    // Asked before the progress: a claimed task usually still meets its target and would otherwise
    // become claimable again.
    if (GetTaskIsDone(taskID, kind)) return 2;
    const int64_t target = TargetOf(*row);
    switch (row->conditionType) {
    case 8: return static_cast<int64_t>(GetMixNumByLevel(LevelOf(*row), kind)) < target ? 3 : 1;
    case 6: {
        const Decimal gold = kind == TaskType::Achieve ? GetTotalGold() : GetDailyGold();
        return gold >= Decimal(target) ? 1 : 3;
    }
    // TargetOf is never below 0, so the cast keeps its value. With a target of 5, progress 4 gives
    // 3 and progress 5 gives 1; a target of 0 is met at once.
    default: return GetTaskProgress(kind, row->conditionType) < static_cast<uint64_t>(target) ? 3 : 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Lists

namespace {

int GroupOf(uint32_t state)
{
    // Claimable tasks come first, then those not reached, then the rest: claimed ones and the
    // state 0 that CreateAchieveTask sets.
    return state == 1 ? 0 : state == 3 ? 1 : 2;
}

}  // namespace

void PlayerTaskProxy::ConstructDailyTask()
{
    mDailyTaskList.clear();
    // Rebuilt together with the list, because CheckTaskTip answers from it.
    mDailyReceiveIdList.clear();
    for (uint32_t id : mDailyList) {
        if (!Row(id)) continue;  // kept for saving, shown nowhere
        const uint32_t state = GetTaskStateById(id);
        if (state == 1) mDailyReceiveIdList.push_back(id);
        mDailyTaskList.emplace_back(id, state);
    }
    SortDailyTaskList();
}

void PlayerTaskProxy::ConstructAchieveTask()
{
    mAchieveTaskList.clear();
    mAchieveReceiveIdList.clear();
    for (const TaskData* row : mAllAchieveList) {
        const uint32_t id = static_cast<uint32_t>(row->id);
        const uint32_t state = GetTaskStateById(id);
        if (state == 1) mAchieveReceiveIdList.push_back(id);
        mAchieveTaskList.emplace_back(id, state);
    }
    SortAchieveTaskList();
}

void PlayerTaskProxy::CheckAchieveTask()
{
    if (!mAchieveTaskList.empty()) {
        ConstructAchieveTask();
    } else {
        CreateAchieveTask();
    }
}

void PlayerTaskProxy::CreateAchieveTask()
{
    mAchieveTaskList.clear();
    // GetTaskStateById never returns 0. With all rows in that state they share one group, so the
    // sort goes by the table's order value alone.
    for (const TaskData* row : mAllAchieveList) mAchieveTaskList.emplace_back(static_cast<uint32_t>(row->id), 0);
    SortAchieveTaskList();
}

void PlayerTaskProxy::SortDailyTaskList()
{
    std::sort(mDailyTaskList.begin(), mDailyTaskList.end(), [](const TaskInfo& a, const TaskInfo& b) {
        if (GroupOf(a.second) != GroupOf(b.second)) return GroupOf(a.second) < GroupOf(b.second);
        const TaskData* ra = Row(a.first);
        const TaskData* rb = Row(b.first);
        const int32_t ca = ra ? ra->conditionType : 0;
        const int32_t cb = rb ? rb->conditionType : 0;
        if (ca != cb) return ca < cb;
        // The id settles ties and makes the sequence repeatable, since std::sort promises nothing
        // about equal elements.
        return a.first < b.first;
    });
}

void PlayerTaskProxy::SortAchieveTaskList()
{
    std::sort(mAchieveTaskList.begin(), mAchieveTaskList.end(), [](const TaskInfo& a, const TaskInfo& b) {
        if (GroupOf(a.second) != GroupOf(b.second)) return GroupOf(a.second) < GroupOf(b.second);
        const TaskData* ra = Row(a.first);
        const TaskData* rb = Row(b.first);
        // Within a group, achievements with the same order value may come out either way round.
        return (ra ? ra->order : 0) < (rb ? rb->order : 0);
    });
}

const std::vector<PlayerTaskProxy::TaskInfo>& PlayerTaskProxy::GetDailyTaskList(bool isCheck)
{
    if (isCheck) CheckIsRefreshDailyTask();
    // This refers to the member itself: the next rebuild, which a claim also causes, changes its
    // contents and invalidates iterators into it.
    return mDailyTaskList;
}

const std::vector<PlayerTaskProxy::TaskInfo>& PlayerTaskProxy::GetAchieveTaskList(bool isCheck)
{
    if (isCheck) CheckAchieveTask();
    return mAchieveTaskList;
}

PlayerTaskProxy::TaskInfo PlayerTaskProxy::GetTaskInfoByIndex(int32_t index) const
{
    // The index is a place in the sorted list of the current type, so it holds only until the next
    // rebuild. Outside the list the answer is {0, 0}.
    const auto& list = mCurTaskType == TaskType::Achieve ? mAchieveTaskList : mDailyTaskList;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return {0, 0};
    return list[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Saved texts

std::vector<std::string> PlayerTaskProxy::GetTaskDataByType(TaskType type) const
{
    const bool daily = type == TaskType::Daily;
    const uint64_t values[5] = {daily ? mDailyMixGun : mTotalMixGun, daily ? mDailyStage : mTotalStage,
                                daily ? mDailyScore : mTotalScore, daily ? mDailyDestory : mTotalDestory,
                                daily ? mDailyWatchVideo : mTotalWatchVideo};
    std::vector<std::string> out;
    for (uint64_t v : values) out.push_back(std::to_string(v));
    return out;
}

std::vector<std::string> PlayerTaskProxy::GetTaskDoneListByType(TaskType type, bool isDailyDoneList) const
{
    if (type == TaskType::Achieve) return IdTexts(mAchieveDoneList);
    // For daily tasks the flag chooses between the claimed ids and the day's drawn ids;
    // achievements ignore it.
    return IdTexts(isDailyDoneList ? mDailyDoneList : mDailyList);
}

// ---------------------------------------------------------------------------------------------
// Claims and the red dot

uint32_t PlayerTaskProxy::ReportedDiamonds(const TaskData& row)
{
    // The two arrays run in parallel and the first diamond entry decides: amounts {100, 20} with
    // diamonds in second place give 20. A missing or negative amount gives 0.
    for (size_t i = 0; i < row.rewards.size(); ++i) {
        if (row.rewards[i] == static_cast<int32_t>(AppConst::DiamondId)) {
            return i < row.num.size() ? static_cast<uint32_t>(std::max(row.num[i], 0)) : 0;
        }
    }
    return 0;
}

void PlayerTaskProxy::GetRewards(uint32_t taskID)
{
    const TaskData* row = Row(taskID);
    // A claim counts only for a claimable task: a second tap, or a task not reached, records nothing.
    if (!row || GetTaskStateById(taskID) != 1) return;
    const uint32_t amount = ReportedDiamonds(*row);
    const TaskType kind = KindOf(*row);
    const auto analysis = PlayerAnalysisProxy::Get();
    Fennick::TaskType publisherType;
    Fennick::AddCoinMethod method;
    // The id joins the done list before the rebuild below, which then sees state 2 and leaves it
    // out of the receive list. The amount only feeds the reports; no reward is paid out in this
    // method.
    if (kind == TaskType::Achieve) {
        mAchieveDoneList.push_back(taskID);
        if (analysis) analysis->AnalysisAchievement(row->id, Decimal(amount));
        publisherType = Fennick::TaskType::Achievement;
        method = Fennick::AddCoinMethod::TaskAchievement;
    } else {
        mDailyDoneList.push_back(taskID);
        if (analysis) analysis->AnalysisTask(row->id, Decimal(amount));
        publisherType = Fennick::TaskType::Daily;
        method = Fennick::AddCoinMethod::TaskDaily;
    }
    // The claim's diamonds and gold, already granted, can finish tasks of the other kind too: both
    // lists are re-evaluated, so the other tab offers their claims instead of their go buttons.
    ConstructDailyTask();
    ConstructAchieveTask();
    Fennick::TriggerTask(publisherType, std::to_string(AppConst::DiamondId), static_cast<int>(amount));
    const auto base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy : nullptr;
    Fennick::TriggerGetCoins(Fennick::CoinType::Gem, static_cast<double>(amount), method,
                             base ? static_cast<double>(base->RealDiamond()) : 0.0);
    // Raised after the rebuild, so that a listener reading the lists finds the claim already in
    // them.
    Raise(EventName::EVENT_REFRESH_TASKLIST, {engine::Value(static_cast<int32_t>(kind))});
    CheckTaskTip();
    Raise(EventName::EVENT_GET_TASK_REWARD);
}

void PlayerTaskProxy::CheckAllTaskTip()
{
    bool daily = false;
    // Works the states out from the current counters and leaves the lists alone. One claimable
    // task per kind is enough, so each loop stops at the first.
    for (uint32_t id : mDailyList) {
        if (Row(id) && GetTaskStateById(id) == 1) {
            daily = true;
            break;
        }
    }
    bool achieve = false;
    for (const TaskData* row : mAllAchieveList) {
        if (GetTaskStateById(static_cast<uint32_t>(row->id)) == 1) {
            achieve = true;
            break;
        }
    }
    Raise(EventName::EVENT_TASK_TIP, {engine::Value(daily), engine::Value(achieve)});
}

void PlayerTaskProxy::CheckTaskTip()
{
    // The receive lists date from the last Construct call. When both are empty, a task may have
    // become claimable since then, so the states are worked out afresh.
    if (mDailyReceiveIdList.empty() && mAchieveReceiveIdList.empty()) {
        CheckAllTaskTip();
        return;
    }
    Raise(EventName::EVENT_TASK_TIP,
          {engine::Value(!mDailyReceiveIdList.empty()), engine::Value(!mAchieveReceiveIdList.empty())});
}

// ---------------------------------------------------------------------------------------------
// Counting

void PlayerTaskProxy::AddItemToDic(OrderedDictionary<uint32_t, uint32_t>& dic, uint32_t level)
{
    const uint32_t* count = OrderedDictionaryFind(dic, level);
    // The first entry for a level starts at 1, and a full counter keeps its value instead of
    // wrapping to 0.
    const uint32_t next = count ? (*count == std::numeric_limits<uint32_t>::max() ? *count : *count + 1) : 1;
    OrderedDictionarySet(dic, level, next);
    CheckTaskTip();
}

void PlayerTaskProxy::OnMixGun(const engine::Args& args)
{
    const uint32_t level = engine::ArgUInt(args, 0);
    Increment(mDailyMixGun);
    Increment(mTotalMixGun);
    AddItemToDic(mDailyMixGunDic, level);
    AddItemToDic(mTotalMixGunDic, level);
    // The first AddItemToDic raises its tip before the lifetime dictionary is updated; this check
    // sees both dictionaries complete.
    CheckAllTaskTip();
}

void PlayerTaskProxy::OnStageSuccess()
{
    Increment(mDailyStage);
    Increment(mTotalStage);
    CheckTaskTip();
}

void PlayerTaskProxy::OnChallengeScore(const engine::Args& args)
{
    const uint64_t score = engine::ArgUInt(args, 0);
    // Both figures keep the best score. With 300 today and 900 overall, a score of 500 lifts only
    // today's figure; 1000 lifts both, raises the change event and is uploaded.
    mDailyScore = std::max(mDailyScore, score);
    if (score > mTotalScore) {
        mTotalScore = score;
        Raise(EventName::EVENT_SCORE_CHANGE, {engine::Value(mTotalScore)});
        ServerDB::SendUpdateRank(static_cast<uint32_t>(score), 1);
    }
    CheckTaskTip();
}

void PlayerTaskProxy::OnTargetDestory()
{
    Increment(mDailyDestory);
    Increment(mTotalDestory);
    CheckTaskTip();
}

// Feeds condition 5 in both figures. Only the tip is raised here; the task lists keep their
// earlier states until the next rebuild.
void PlayerTaskProxy::OnWatchVideo()
{
    Increment(mDailyWatchVideo);
    Increment(mTotalWatchVideo);
    CheckTaskTip();
}
