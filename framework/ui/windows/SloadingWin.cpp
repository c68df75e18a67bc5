#include "framework/ui/windows/SloadingWin.h"

void SloadingWin::OnHide()
{
    UIWindow::OnHide();
    if (_hideCb) {
        // Cleared before it runs: the action may store a new one for the next close.
        std::function<void()> cb = std::move(_hideCb);
        _hideCb = nullptr;
        cb();
    }
}

void SloadingWin::RegHideCB(std::function<void()> cb)
{
    _hideCb = std::move(cb);
}
