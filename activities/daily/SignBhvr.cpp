#include "activities/daily/SignBhvr.h"

void SignBhvr::LaterCallback(std::function<void()> cb)
{
    _cb = std::move(cb);
    StartRoutine(LaterCall());
}

engine::Routine SignBhvr::LaterCall()
{
    co_await engine::Seconds{3.0};
    // Routines die with their host, so the view still exists here.
    if (_cb) {
        auto cb = _cb;
        cb();
    }
}

void SignBhvr::RemoveAllListen()
{
    for (engine::Button* button : {_closeBtn.Get(), _closeBtn2.Get(), _signBtn.Get(), _videoBtn.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
