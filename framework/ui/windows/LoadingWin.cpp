/*
 * Drives the loading bar: showing resets it to 0, each progress report starts a one-second tween
 * from its present value, and hiding stops that tween.
 */
#include "framework/ui/windows/LoadingWin.h"

#include "engine/tween/Tweens.h"

void LoadingWin::OnShow()
{
    UIWindow::OnShow();
    if (LoadingBhvr* view = mUIResView()) {
        if (engine::Slider* bar = view->LoadingSlider.Get()) {
            bar->SetValue(0.0f);
        }
    }
}

// The tween is stopped before the base step, so it no longer moves the bar while the window
// closes.
void LoadingWin::OnHide()
{
    if (mBarTween) {
        mBarTween->Kill();
        mBarTween.reset();
    }
    UIWindow::OnHide();
}

void LoadingWin::OnLoadingProgress(float fraction)
{
    LoadingBhvr* view = mUIResView();
    engine::Slider* bar = view ? view->LoadingSlider.Get() : nullptr;
    if (!bar) {
        return;
    }
    // Without this, two tweens would pull the same bar towards different targets.
    if (mBarTween) {
        mBarTween->Kill();
    }
    // The callbacks hold a Ref, not the raw pointer, so they can tell when the slider is gone.
    engine::Ref<engine::Slider> barRef(bar);
    mBarTween = engine::Tweens::To<float>([barRef] { return barRef ? barRef->value() : 0.0f; },
                                          [barRef](float v) {
                                              if (engine::Slider* slider = barRef.Get()) {
                                                  slider->SetValue(v);
                                              }
                                          },
                                          fraction, 1.0f, bar);
}

void LoadingWin::OnLoadingComplete()
{
    Hide();
}
