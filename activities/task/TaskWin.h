#pragma once

#include <string>

#include "activities/task/TaskBhvr.h"
#include "data/player/TaskType.h"
#include "engine/core/Value.h"
#include "framework/ui/UIWindow.h"

/// The task window: today's six daily tasks and every achievement on two tabs, each a looping
/// list of TaskItem rows, with a red dot on a tab while something on it can be claimed. A list
/// is filled when the opening has ended or its tab is first shown after an opening, re-shown
/// after a claim, and emptied when the closing starts.
class TaskWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/task/task"; }
    /// EVENT_TASK_TIP and EVENT_REFRESH_TASKLIST while shown.
    ListenMap ListenEvents() override;
    /// Wires the close button, the backdrop and the two tabs.
    void OnSetBehavior() override;
    /// Both lists count as not filled; asks the task book for the dots.
    void OnShow() override;
    /// The daily tab, filled.
    void OnOpenAniComplete() override;
    /// Both lists empty.
    void OnBeginPlayHideAni() override;

    void InitToggle();
    void ShowDailyTaskList();
    void ShowAchieveTaskList();
    void OnClickCloseBtn();
    void OnDailyChanged(bool isOn);
    void OnAchievementChanged(bool isOn);
    void OnRefreshList(const engine::Args& args);
    void UpdateTaskTip(const engine::Args& args);

    bool isInitDailyList = false;
    bool isInitAchieveList = false;
    TaskType mCurType = TaskType::Daily;

    TaskBhvr* mUIResView() const { return ViewAs<TaskBhvr>(); }
};
