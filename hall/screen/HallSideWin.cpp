/*
 * Handles the drawer's clicks through a table that pairs each button with a handler. The task and
 * setting handlers close the drawer before they open the next window by its registered name.
 * Showing the drawer also makes the task book check its tip.
 */
#include "hall/screen/HallSideWin.h"

#include "data/player/GameDB.h"
#include "data/player/TaskBookSource.h"
#include "framework/ui/PanelManager.h"

void HallSideWin::OnSetBehavior()
{
    HallSideBhvr* view = mUIResView();
    if (!view) return;
    // The backdrop and the arrow share one handler, so either closes the drawer.
    const std::pair<engine::Button*, void (HallSideWin::*)()> wiring[] = {
        {view->NoticeButton.Get(), &HallSideWin::OnClickNotice}, {view->MailButton.Get(), &HallSideWin::OnClickMail},
        {view->TaskButton.Get(), &HallSideWin::OnClickTask},     {view->SettingButton.Get(), &HallSideWin::OnClickSetting},
        {view->BgButton.Get(), &HallSideWin::OnClickClose},      {view->ArrowButton.Get(), &HallSideWin::OnClickClose},
    };
    for (const auto& [button, handler] : wiring) {
        if (button) button->onClick.AddListener(this, handler);
    }
}

void HallSideWin::OnShow()
{
    UIWindow::OnShow();
    if (GameDB::HasInstance()) {
        if (TaskBookSource* tasks = TaskBookSource::Current()) tasks->CheckTaskTip();
    }
}

void HallSideWin::ShowWindow(const char* controller)
{
    // A name that finds no window just leaves the drawer closed.
    if (UIWindow* win = PanelManager::FindByName(controller)) win->Show();
}

void HallSideWin::OnClickTask()
{
    Hide();
    ShowWindow("TaskWin");
}

void HallSideWin::OnClickSetting()
{
    Hide();
    ShowWindow("RoleInfoWin");
}

void HallSideWin::OnClickClose()
{
    Hide();
}
