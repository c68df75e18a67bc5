#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

class Timer;

/// The supply box flying over the hall with its countdown. It follows the offers of the supply
/// proxy; the hall tells it when the hall itself shows or hides. The countdown keeps running
/// while the hall is hidden, so showing the hall again shows the time really left.
class SupplyFlyBox : public UIComponent {
public:
    /// The countdown text (set on the view template).
    engine::Ref<engine::Text> mTimeText;

    /// Takes the button on its own object and listens to the offers.
    void Initialize() override;
    /// Removes the button's click listeners.
    void RemoveAllListen() override;
    /// Stops the countdown and removes the offer handlers.
    void OnDestroyThis() override;

    /// The hall shows: the box appears while an offer flies.
    void Show();
    /// The hall hides: the box disappears; a running countdown goes on.
    void Hide();
    /// Shows or hides the box for an offer and starts or stops its countdown.
    void SetActive(bool isActive);

    /// Seconds left of the flight as shown.
    float CurCutDown() const { return mCurCutDown; }
    /// The hall shows the box's area.
    bool IsShow() const { return mIsShow; }

    void OnShowSupplyBox(const engine::Args& args);
    void OnHideSupplyBox(const engine::Args& args);
    void OnClickSupply();

private:
    void OnTick();
    void UpdateCutdown();
    void StopCountdown();
    void UpdateVisible();

    engine::Ref<engine::Button> mButton;
    std::shared_ptr<Timer> mCutDownTimer;
    bool mIsShow = false;
    bool mIsActive = false;
    float mCurCutDown = 0.0f;
    bool mHandlersOn = false;
};

/// Registers the hall's supply widgets (SupplyFlyBox, HallAdditionView) with the type registry.
void RegisterSupplyWidgetTypes();
