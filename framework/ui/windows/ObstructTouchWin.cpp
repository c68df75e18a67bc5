/*
 * Turns the show and hide events into Show and Hide calls, and gives the background button a
 * listener that only logs. There is no counter, so one hide event undoes any number of earlier
 * show events.
 */
#include "framework/ui/windows/ObstructTouchWin.h"

#include "framework/services/EventName.h"
#include "framework/services/Log.h"

UIWindow::ListenMap ObstructTouchWin::ListenEvents()
{
    return {
        {EventName::EVENT_SHOW_OBSTRUCT_TOUCH, EventFunc(this, &ObstructTouchWin::OnShowObstructTouch)},
        {EventName::EVENT_HIDE_OBSTRUCT_TOUCH, EventFunc(this, &ObstructTouchWin::OnHideObstructTouch)},
    };
}

void ObstructTouchWin::OnSetBehavior()
{
    if (ObstructTouchBhvr* view = mUIResView()) {
        if (engine::Button* button = view->BgButton.Get()) {
            // The listener captures this, so the window has to outlive it or the view's
            // RemoveAllListen has to run first.
            button->onClick.AddListener([this] { OnClickBg(); });
        }
    }
}

void ObstructTouchWin::OnShowObstructTouch()
{
    Show();
}

void ObstructTouchWin::OnHideObstructTouch()
{
    Hide();
}

void ObstructTouchWin::OnClickBg()
{
    Log::Debug("Click the ObstructTouch");
}
