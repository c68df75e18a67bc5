/*
 * Shows one task in a looping-list cell and handles its claim and go buttons. The list calls
 * ScrollCellIndex, SetData turns the index into a task id and state through the task book, and the
 * remaining setters draw the table row for that id. The cell keeps only mTaskId between draws, so
 * clicks look the table row up again, and a claim asks the book for the state afresh. A claim
 * grants the items here first and then has the book record it; the go button leads to a battle,
 * the challenge or simply closes the window.
 */
#include "activities/task/TaskItem.h"

#include <algorithm>
#include <limits>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskWin.h"
#include "collection/HallHooks.h"
#include "hall/screen/HallWin.h"
#include "data/config/GameConfigManager.h"
#include "data/player/BattleTypes.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerChallengeProxy.h"
#include "engine/core/Transform.h"
#include "engine/data/Format.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/RowTap.h"

using engine::Decimal;

namespace {

// Null until the player-data container exists and holds a task book; callers check for this.
PlayerTaskProxy* Book()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerTaskProxy.get() : nullptr;
}

// Null when the configuration or its task table is not loaded, which callers treat like an id
// without a row.
const Configs::TaskData* Row(uint32_t id)
{
    if (!GameConfigManager::HasInstance() || !GameConfigManager::Instance().CfgTask) return nullptr;
    return GameConfigManager::Instance().CfgTask->Item(static_cast<long long>(id));
}

// Alpha alone would leave an invisible button that still takes taps, so raycasts and interaction
// are switched with it.
void ShowGroup(engine::CanvasGroup* group, bool on)
{
    if (!group) return;
    group->alpha = on ? 1.0f : 0.0f;
    group->blocksRaycasts = on;
    group->interactable = on;
}

// A plain cast would wrap a large count round to a small one; here 5,000,000,000 becomes
// 4,294,967,295.
uint32_t Clamp32(uint64_t v)
{
    return static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

void TaskItem::Awake()
{
    if (engine::Button* button = ReceiveBtn.Get()) button->onClick.AddListener(this, &TaskItem::OnClickReceiveBtn);
    if (engine::Button* button = GotoBtn.Get()) button->onClick.AddListener(this, &TaskItem::OnClickGotoBtn);
}

void TaskItem::OnDestroy()
{
    if (engine::Button* button = ReceiveBtn.Get()) button->onClick.RemoveAllListeners();
    if (engine::Button* button = GotoBtn.Get()) button->onClick.RemoveAllListeners();
}

void TaskItem::ScrollCellIndex(int idx)
{
    gameObject()->SetName("Cell " + std::to_string(idx));
    SetData(idx);
}

// The index refers to the list of the book's current task type, so the window must set that type
// before it fills or refreshes cells. Without a book the pair (0, 0) is used, the same value the
// book gives past the list's end.
void TaskItem::SetData(int index)
{
    PlayerTaskProxy* book = Book();
    const PlayerTaskProxy::TaskInfo info = book ? book->GetTaskInfoByIndex(index) : PlayerTaskProxy::TaskInfo{0, 0};
    const Configs::TaskData* row = Row(info.first);
    // Stored before the row check, so a cell that has become empty no longer holds the task it
    // showed earlier.
    mTaskId = info.first;
    // A row past the list's end, or of a task the table no longer has, shows nothing.
    for (engine::Transform* child : transform()->children()) child->gameObject()->SetActive(row != nullptr);
    if (!row) return;
    UITools::FillIcon(row->taskIcon, TaskIcon.Get(), false);
    SetTaskExplain(row->conditionType, row->taskDescribe, row->conditionCount);
    // Task type 0 reads the daily counts; any other value reads the all-time ones.
    SetProgress(info.second, row->taskType == 0 ? TaskType::Daily : TaskType::Achieve, row->conditionType,
                row->conditionCount);
    SetReward(row->rewards, row->num);
}

// The first condition value is the target and fills the first placeholder; it is shortened by
// FormatNumberToString only for condition type 3. A second value, when present, always goes
// through that formatter and fills the second placeholder. An empty list shows a target of 0.
void TaskItem::SetTaskExplain(int conditionType, const std::string& taskDescribe, const std::vector<int32_t>& conditionCount)
{
    engine::Text* text = TaskExplain.Get();
    if (!text) return;
    const std::string format = LanguageUtil::GetLanguage(taskDescribe);
    const int32_t target = conditionCount.empty() ? 0 : conditionCount[0];
    const std::string first =
        conditionType == 3 ? StringUtil::FormatNumberToString(Decimal(target)) : std::to_string(target);
    if (conditionCount.size() > 1) {
        text->SetText(engine::Format(format, first, StringUtil::FormatNumberToString(Decimal(conditionCount[1]))));
    } else {
        text->SetText(engine::Format(format, first));
    }
}

// Both range checks come before the integer conversion, so the final cast cannot wrap. With ties
// to even, 2.5 gives 2 and 3.5 gives 4; zero and negative amounts give 0.
uint32_t TaskItem::GoldProgress(const Decimal& gold)
{
    const Decimal rounded = Decimal::Round(gold);
    if (rounded <= Decimal::Zero) return 0;
    if (rounded >= Decimal(static_cast<uint64_t>(std::numeric_limits<uint32_t>::max()))) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(rounded.ToInt64());
}

// Only state 3 reads live counts. A claimable or claimed task shows its target as its value, so
// its bar is full whatever the counts say now. For example, target 20 with 5 done in state 3 shows
// "5/20" and a fill of 0.25, while state 1 shows "20/20" and a fill of 1.
void TaskItem::SetProgress(uint32_t state, TaskType type, int conditionType, const std::vector<int32_t>& conditionInfo)
{
    PlayerTaskProxy* book = Book();
    // Negative table values become 0 before the unsigned cast, which would otherwise turn -1 into
    // 4,294,967,295.
    const uint32_t target = conditionInfo.empty() ? 0 : static_cast<uint32_t>(std::max(conditionInfo[0], 0));
    uint32_t value = target;
    if (state == 3) {
        if (!book) {
            value = 0;
        } else if (conditionType == 8) {
            // For type 8 the second condition value is the level to look up, while the first stays
            // the target count.
            const uint32_t level = conditionInfo.size() > 1 ? static_cast<uint32_t>(std::max(conditionInfo[1], 0)) : 0;
            value = book->GetMixNumByLevel(level, type);
        } else if (conditionType == 6) {
            // Types 6 and 8 are handled apart because GetTaskProgress returns 0 for them.
            value = GoldProgress(type == TaskType::Achieve ? book->GetTotalGold() : book->GetDailyGold());
        } else {
            value = Clamp32(book->GetTaskProgress(type, conditionType));
        }
        SetBtn(3);
    } else {
        // Any state other than 1 and 3 ends up with the received mark.
        SetBtn(state == 1 ? 1 : 2);
    }
    // A task whose target is 0 is reached from the start: its bar is full.
    const float fill = target == 0 ? 1.0f : static_cast<float>(static_cast<double>(value) / target);
    if (engine::Slider* slider = TaskProgress.Get()) slider->SetValueWithoutNotify(fill);
    if (engine::Text* text = TaskProgressText.Get()) {
        text->SetText(std::to_string(value) + "/" + std::to_string(target));
    }
}

// Slots are matched to rewards by position. A slot without a reward is made transparent rather
// than deactivated, and rewards beyond the last slot are not drawn, though GetRewards still grants
// them.
void TaskItem::SetReward(const std::vector<int32_t>& list, const std::vector<int32_t>& numList)
{
    const auto* items = GameConfigManager::HasInstance() ? GameConfigManager::Instance().CfgItemBase.get() : nullptr;
    for (size_t i = 0; i < RewardList.size(); ++i) {
        engine::GameObject* slot = RewardList[i].Get();
        if (!slot) continue;
        engine::CanvasGroup* group = slot->GetComponent<engine::CanvasGroup>();
        const bool shown = i < list.size();
        if (group) group->alpha = shown ? 1.0f : 0.0f;
        if (!shown) continue;
        engine::Transform* icon = slot->transform()->Find("Icon");
        engine::Transform* count = slot->transform()->Find("Count");
        // An item id missing from the table still keeps its slot and count; only the icon name is
        // empty.
        const auto* item = items ? items->Item(static_cast<long long>(list[i])) : nullptr;
        if (icon) {
            UITools::FillIcon(item ? item->icon : std::string(), icon->gameObject()->GetComponent<engine::Image>(), false);
        }
        if (engine::Text* text = count ? count->gameObject()->GetComponent<engine::Text>() : nullptr) {
            // A reward without a matching number shows "x0".
            const int32_t n = i < numList.size() ? numList[i] : 0;
            text->SetText("x" + StringUtil::FormatNumberToString(Decimal(n)));
        }
    }
}

// Drawing all three parts on every call matters because cells are reused: whatever the previous
// task showed must be switched off. States 1, 2 and 3 each leave exactly one part visible.
void TaskItem::SetBtn(int state)
{
    ShowGroup(ReceiveGroup.Get(), state == 1);
    ShowGroup(GotoGroup.Get(), state == 3);
    if (engine::Text* text = ReceivedText.Get()) text->gameObject()->SetActive(state == 2);
}

// The table's linkTo picks the target: 0 and 3 close the window, 1 offers the stage battle, 2 the
// challenge, and other values do nothing. Taps are keyed by task id, not by cell index, because a
// sort can put another task in the same cell.
void TaskItem::OnClickGotoBtn()
{
    const Configs::TaskData* row = Row(mTaskId);
    if (!row) return;
    // A claim just above may have sorted this row under the pointer.
    if (!RowTap::Allow("task:" + std::to_string(mTaskId))) return;
    switch (row->linkTo) {
    case 0:
    case 3:
        if (TaskWin* win = PanelManager::Find<TaskWin>()) win->OnClickCloseBtn();
        break;
    case 1: {
        const auto base = GameDB::Instance().PlayerBaseProxy;
        ShowConfirm(base && base->IsGoldModeLevel() ? GameModeType::Gold : GameModeType::Level);
        break;
    }
    case 2: {
        const auto challenge = GameDB::Instance().PlayerChallengeProxy;
        // The lock is checked before the dialog, so a locked challenge gives a toast instead of a
        // confirmation.
        if (challenge && challenge->IsUnlockChallenge()) {
            ShowConfirm(GameModeType::Challenge);
        } else {
            UITools::ShowToastByKey("KEY_ChallengeLocked");
        }
        break;
    }
    default: break;
    }
}

// Only whether the type is Challenge is kept from the argument. It selects the message and the
// branch taken on confirmation.
void TaskItem::ShowConfirm(GameModeType type)
{
    const bool challenge = type == GameModeType::Challenge;
    // The confirm runs after this row may have gone with its list: it captures nothing of the row.
    UITools::ShowMsgClose(
        challenge ? "KEY_TASKTIPS_2" : "KEY_TASKTIPS_1",
        [challenge] {
            if (TaskWin* win = PanelManager::Find<TaskWin>()) win->Hide();
            if (challenge) {
                if (HallWin* hall = PanelManager::Find<HallWin>()) hall->OnClickTrain();
                return;
            }
            // The stage battle of the current stage, in its gold or level mode, from a hidden hall as
            // its own battle button starts it; the battle brings the hall back when it ends.
            if (HallWin* hall = PanelManager::Find<HallWin>()) hall->Hide();
            // Gold or level mode is read again on confirmation, so the battle follows the player's
            // data at that moment, not when the dialog opened.
            PlayerBaseProxy* base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
            const bool gold = base && base->IsGoldModeLevel();
            HallHooks::ShowBattle(GamePlayType::Stage, gold ? GameModeType::Gold : GameModeType::Level);
        },
        nullptr);
}

void TaskItem::OnClickReceiveBtn()
{
    PlayerTaskProxy* book = Book();
    // Only a claimable task grants: a second tap on a row not yet redrawn gives nothing.
    if (!book || book->GetTaskStateById(mTaskId) != 1) return;
    // A claim re-sorts the list (claimed rows last): another task comes under the pointer.
    if (!RowTap::Allow("task:" + std::to_string(mTaskId))) return;
    // Copied so that the grant and the record use the same task even if this cell is redrawn with
    // another one in between.
    const uint32_t id = mTaskId;
    // This call does not check the state itself, so it must stay behind the claimable test above.
    // The book's call follows it because that one moves the task out of state 1.
    GetRewards(id);
    book->GetRewards(id);
}

// Rewards and numbers are paired by position and the shorter list sets the end: three rewards with
// two numbers grant two items.
void TaskItem::GetRewards(uint32_t taskID)
{
    const Configs::TaskData* row = Row(taskID);
    if (!row) return;
    for (size_t i = 0; i < row->rewards.size() && i < row->num.size(); ++i) {
        glm::vec3 from = transform()->position();
        if (i < RewardList.size()) {
            if (engine::GameObject* slot = RewardList[i].Get()) {
                // The item starts from the icon when the slot has one, otherwise from the slot
                // itself.
                engine::Transform* icon = slot->transform()->Find("Icon");
                from = (icon ? icon : slot->transform())->position();
            }
        }
        // Rewards beyond the row's slots (not in the shipped table) fly from the row itself.
        LogicUtil::AddItem(row->rewards[i], Decimal(row->num[i]), true, from, false);
    }
}
