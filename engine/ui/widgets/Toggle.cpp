/*
 * Keeps an on/off value, shows it as the alpha of a check graphic and keeps it in step with an
 * optional group. Clicks and both setters end in Set. The toggle is registered with its group only
 * while enabled, so OnEnable and OnDisable join and leave it.
 */
#include "engine/ui/widgets/Toggle.h"

#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::group() const
{
    return mGroup.Get();
}

void Toggle::SetGroup(ToggleGroup* g)
{
    if (ToggleGroup* old = mGroup.Get()) old->UnregisterToggle(this);
    mGroup = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (mIsOn) g->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on)
{
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on)
{
    Set(on, false);
}

void Toggle::Set(bool on, bool notify)
{
    if (mIsOn == on) return;
    ToggleGroup* g = mGroup.Get();
    // The group keeps its last toggle on unless switching off is allowed.
    if (!on && g && !g->allowSwitchOff && isActiveAndEnabled() && g->ActiveToggles().size() <= 1 && notify) {
        bool othersOn = false;
        for (Toggle* t : g->ActiveToggles()) othersOn = othersOn || t != this;
        if (!othersOn) return;
    }
    // Stored before the group is told: the toggle being switched off must find this one already
    // on, or the check above would make it refuse.
    mIsOn = on;
    ShowGraphic();
    // The group's call can run other toggles' listeners, so this reference is tested afterwards in
    // case one of them destroyed this toggle.
    Ref<Toggle> self(this);
    if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify && self) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic()
{
    if (Graphic* gr = graphic.Get()) gr->CrossFadeAlpha(mIsOn ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndInteractable()) return;
    SetIsOn(!mIsOn);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = mGroup.Get()) {
        g->RegisterToggle(this);
        if (mIsOn) g->NotifyToggleOn(this, false);
    }
    ShowGraphic();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (ToggleGroup* g = mGroup.Get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* g = mGroup.Get()) g->UnregisterToggle(this);
}

}  // namespace engine
