/*
 * Runs the task window: two tabs, each with a looping list, fed by the task book. Opening clears
 * the per-list flags and, once the animation ends, selects the daily tab; the achievement list is
 * loaded when it is first needed. The first display of a list in an opening runs the book's check
 * and fills it, later ones only redraw its cells. The book's current task type has to match the
 * list being drawn, because the rows find their task through it. Events from outside redraw a list
 * or update the red dots.
 */
#include "activities/task/TaskWin.h"

#include "activities/task/PlayerTaskProxy.h"
#include "data/player/GameDB.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/services/EventName.h"

namespace {

PlayerTaskProxy* Book()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerTaskProxy.get() : nullptr;
}

// The object stays active and only turns transparent and untouchable, so a hidden tab keeps its
// cells.
void ShowScroll(const engine::Ref<engine::GameObject>& scroll, bool on)
{
    engine::GameObject* object = scroll.Get();
    engine::CanvasGroup* group = object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) return;
    group->alpha = on ? 1.0f : 0.0f;
    group->blocksRaycasts = on;
}

// The count is set before the refill, which starts again from the first cell.
void Fill(engine::LoopVerticalScrollRect* list, int count)
{
    if (!list) return;
    list->SetTotalCount(count);
    list->RefillCells(0);
}

}  // namespace

UIWindow::ListenMap TaskWin::ListenEvents()
{
    return {
        {EventName::EVENT_TASK_TIP, EventFunc(this, &TaskWin::UpdateTaskTip)},
        {EventName::EVENT_REFRESH_TASKLIST, EventFunc(this, &TaskWin::OnRefreshList)},
    };
}

void TaskWin::OnSetBehavior()
{
    TaskBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->CloseButton.Get(), view->ClosePanel.Get()}) {
        if (button) button->onClick.AddListener(this, &TaskWin::OnClickCloseBtn);
    }
    if (engine::Toggle* toggle = view->DailyToggle.Get()) {
        toggle->onValueChanged.AddListener(this, &TaskWin::OnDailyChanged);
    }
    if (engine::Toggle* toggle = view->AchievementToggle.Get()) {
        toggle->onValueChanged.AddListener(this, &TaskWin::OnAchievementChanged);
    }
}

// Clearing both flags makes each list run its check and refill once per opening, instead of only
// refreshing cells.
void TaskWin::OnShow()
{
    UIWindow::OnShow();
    isInitDailyList = false;
    isInitAchieveList = false;
    if (PlayerTaskProxy* book = Book()) book->CheckAllTaskTip();
}

void TaskWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    InitToggle();
}

// The daily list is loaded explicitly because OnDailyChanged returns early when the daily tab is
// already current. The current type is set last: set before the toggles, it would make that
// handler skip showing the daily scroll after a close on the achievements tab.
void TaskWin::InitToggle()
{
    TaskBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Toggle* toggle = view->DailyToggle.Get()) toggle->SetIsOn(true);
    if (engine::Toggle* toggle = view->AchievementToggle.Get()) toggle->SetIsOn(false);
    ShowDailyTaskList();
    mCurType = TaskType::Daily;
}

void TaskWin::ShowDailyTaskList()
{
    PlayerTaskProxy* book = Book();
    TaskBhvr* view = mUIResView();
    if (!book || !view) return;
    // Must come before any cell is drawn, since TaskItem::SetData resolves its index in the list
    // of this type.
    book->SetCurTaskType(TaskType::Daily);
    if (isInitDailyList) {
        if (engine::LoopVerticalScrollRect* list = view->DailyList()) list->RefreshCells();
        return;
    }
    Fill(view->DailyList(), static_cast<int>(book->GetDailyTaskList(true).size()));
    isInitDailyList = true;
    // The check may have drawn a new day: the dots follow it.
    book->CheckTaskTip();
}

void TaskWin::ShowAchieveTaskList()
{
    PlayerTaskProxy* book = Book();
    TaskBhvr* view = mUIResView();
    if (!book || !view) return;
    book->SetCurTaskType(TaskType::Achieve);
    if (isInitAchieveList) {
        if (engine::LoopVerticalScrollRect* list = view->AchieveList()) list->RefreshCells();
        return;
    }
    // With the flag true the achievements are judged again before the size is taken, so count and
    // order belong to the same list.
    Fill(view->AchieveList(), static_cast<int>(book->GetAchieveTaskList(true).size()));
    isInitAchieveList = true;
    book->CheckTaskTip();
}

void TaskWin::OnClickCloseBtn()
{
    Hide();
}

// Turning off only hides the list; loading is left to the tab that turns on. A repeated on event
// for the current tab is ignored.
void TaskWin::OnDailyChanged(bool isOn)
{
    TaskBhvr* view = mUIResView();
    if (!view) return;
    if (!isOn) {
        ShowScroll(view->DailyScroll, false);
        return;
    }
    if (mCurType == TaskType::Daily) return;
    mCurType = TaskType::Daily;
    ShowDailyTaskList();
    ShowScroll(view->DailyScroll, true);
}

void TaskWin::OnAchievementChanged(bool isOn)
{
    TaskBhvr* view = mUIResView();
    if (!view) return;
    if (!isOn) {
        ShowScroll(view->AchievementScroll, false);
        return;
    }
    if (mCurType == TaskType::Achieve) return;
    mCurType = TaskType::Achieve;
    ShowScroll(view->AchievementScroll, true);
    ShowAchieveTaskList();
}

// The first argument carries the task type; anything but Achieve redraws the daily list.
void TaskWin::OnRefreshList(const engine::Args& args)
{
    if (engine::ArgInt(args, 0) == static_cast<int32_t>(TaskType::Achieve)) {
        ShowAchieveTaskList();
    } else {
        ShowDailyTaskList();
    }
}

// The first argument is the daily dot, the second the achievement dot.
void TaskWin::UpdateTaskTip(const engine::Args& args)
{
    TaskBhvr* view = mUIResView();
    if (!view) return;
    if (engine::CanvasGroup* dot = view->DailyRedPoint.Get()) dot->alpha = engine::ArgBool(args, 0) ? 1.0f : 0.0f;
    if (engine::CanvasGroup* dot = view->AchieveRedPoint.Get()) dot->alpha = engine::ArgBool(args, 1) ? 1.0f : 0.0f;
}

// Both lists are emptied as the closing animation starts; the flags cleared in OnShow make the
// next opening fill them again.
void TaskWin::OnBeginPlayHideAni()
{
    UIWindow::OnBeginPlayHideAni();
    TaskBhvr* view = mUIResView();
    if (!view) return;
    Fill(view->DailyList(), 0);
    Fill(view->AchieveList(), 0);
}
