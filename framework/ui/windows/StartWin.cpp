/*
 * Runs the start screen from two events: one moves the progress bar, the other shows a tip with a
 * retry action. Each bar change goes through OnLoadingUpdate, which derives the percentage text
 * and the gun picture's opacity from the bar's value. At most one bar tween is kept; a new target
 * or hiding the window stops it.
 */
#include "framework/ui/windows/StartWin.h"

#include "engine/data/Format.h"
#include "engine/tween/Tweens.h"
#include "framework/services/EventName.h"

#include <algorithm>

UIWindow::ListenMap StartWin::ListenEvents()
{
    return {
        {EventName::EVENT_GAME_START_LOADING_MESSAGE, EventFunc(this, &StartWin::OnLoadingMessaage)},
        {EventName::EVENT_GAME_START_TIP, EventFunc(this, &StartWin::OnShowTip)},
    };
}

void StartWin::OnSetBehavior()
{
    StartBhvr* view = mUIResView();
    if (!view) {
        return;
    }
    if (engine::GameObject* tip = view->TipBox.Get()) {
        tip->SetActive(false);
    }
    if (engine::Button* button = view->TipButton.Get()) {
        button->onClick.AddListener([this] { OnClickTipButton(); });
    }
}

void StartWin::OnShow()
{
    UIWindow::OnShow();
    StartBhvr* view = mUIResView();
    if (!view) {
        return;
    }
    // VersionText may be unset, and calling it then would fail; the label keeps its text in that
    // case.
    if (engine::Text* version = view->Version.Get(); version && VersionText) {
        version->SetText(VersionText());
    }
    if (engine::Slider* bar = view->LoadingSlider.Get()) {
        bar->SetValue(0.0f);
        bar->gameObject()->SetActive(false);
    }
    if (engine::Text* percent = view->LoadingText.Get()) {
        percent->gameObject()->SetActive(false);
    }
}

// The tween's setter captures this and calls OnLoadingUpdate, so it is stopped before the base
// step closes the window.
void StartWin::OnHide()
{
    StopBar();
    UIWindow::OnHide();
}

void StartWin::StopBar()
{
    if (mBarTween) {
        mBarTween->Kill();
        mBarTween.reset();
    }
}

// Takes the target from argument 1 and the duration in seconds from argument 2, or 1 second when
// there are fewer than three arguments. Argument 0 is not read here.
void StartWin::OnLoadingMessaage(const engine::Args& args)
{
    StartBhvr* view = mUIResView();
    engine::Slider* bar = view ? view->LoadingSlider.Get() : nullptr;
    if (!bar) {
        return;
    }
    const float target = engine::ArgFloat(args, 1);
    const float seconds = args.size() > 2 ? engine::ArgFloat(args, 2) : 1.0f;
    // A new target replaces the running animation and starts from where the bar is now.
    StopBar();
    // Written as a negation so that NaN also lands here, along with zero and negative durations.
    // No tween runs in this case, so the text and opacity are refreshed by hand.
    if (!(seconds > 0.0f)) {
        bar->SetValue(target);
        OnLoadingUpdate();
        return;
    }
    engine::Ref<engine::Slider> barRef(bar);
    mBarTween = engine::Tweens::To<float>([barRef] { return barRef ? barRef->value() : 0.0f; },
                                          [this, barRef](float v) {
                                              if (engine::Slider* slider = barRef.Get()) {
                                                  slider->SetValue(v);
                                                  OnLoadingUpdate();
                                              }
                                          },
                                          target, seconds, bar);
    mBarTween->SetEase(engine::Ease::Linear);
}

float StartWin::GunAlpha(float value)
{
    const float alpha = value < 0.5f ? 1.0f - 2.0f * value : 2.0f * value - 1.0f;
    return std::clamp(alpha, 0.0f, 1.0f);
}

// Scales a fraction to a percentage with two decimals: 0.256 becomes "25.60%".
std::string StartWin::PercentText(float value)
{
    return engine::Format("{0:F2}", value * 100.0f) + "%";
}

void StartWin::OnLoadingUpdate()
{
    StartBhvr* view = mUIResView();
    engine::Slider* bar = view ? view->LoadingSlider.Get() : nullptr;
    if (!bar) {
        return;
    }
    // Read back from the bar, not passed in, so text and opacity match what the bar really holds.
    const float value = bar->value();
    if (engine::Text* percent = view->LoadingText.Get()) {
        percent->SetText(PercentText(value));
    }
    if (engine::CanvasGroup* gun = view->GunCanvasGroup.Get()) {
        gun->alpha = GunAlpha(value);
    }
}

// Argument 0 is the tip text and argument 1 the action for the button. The action replaces the
// previous one, but without a view nothing is stored.
void StartWin::OnShowTip(const engine::Args& args)
{
    StartBhvr* view = mUIResView();
    if (!view) {
        return;
    }
    if (engine::GameObject* tip = view->TipBox.Get()) {
        tip->SetActive(true);
    }
    if (engine::Text* text = view->TipText.Get()) {
        text->SetText(engine::ArgString(args, 0));
    }
    mClickTipButton = engine::ArgCallback(args, 1);
}

void StartWin::OnClickTipButton()
{
    // The tip goes first: a retry that fails again at once shows a fresh tip, which must stay.
    if (StartBhvr* view = mUIResView()) {
        if (engine::GameObject* tip = view->TipBox.Get()) {
            tip->SetActive(false);
        }
    }
    // Runs a copy, because the action may lead back to OnShowTip, which would replace the stored
    // function while it is still executing.
    std::function<void()> action = mClickTipButton;
    if (action) {
        action();
    }
}
