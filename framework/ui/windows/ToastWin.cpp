/*
 * Puts the toast's text in its view and restarts the countdown to Hide, cancelling the previous
 * timer first so an older countdown cannot close the newer text early.
 */
#include "framework/ui/windows/ToastWin.h"

#include "framework/services/TimerManager.h"

void ToastWin::OnHide()
{
    UIWindow::OnHide();
    mTimer.reset();
}

void ToastWin::UpdateText(const std::string& text)
{
    if (mTimer) {
        TimerManager::Instance()->CancelTimer(mTimer);
        mTimer.reset();
    }
    // No owner: the controller lives for the whole run.
    mTimer = TimerManager::Instance()->Register(kShowSeconds, [this] { Hide(); });
    if (ToastBhvr* view = mUIResView()) {
        if (engine::Text* line = view->Text.Get()) {
            line->SetText(text);
        }
    }
}
