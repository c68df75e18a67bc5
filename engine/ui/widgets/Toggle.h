#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

/// An on/off control. A click flips it (in a group without allowSwitchOff, a click on the toggle
/// that is on does nothing); onValueChanged gets the new value on every change.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    /// The check mark: shown (alpha 1) while on, hidden (alpha 0) while off.
    Ref<Graphic> graphic;

    bool isOn() const { return mIsOn; }
    /// Changes the value; notifies listeners and the group when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const;
    /// Joins a group (nullptr leaves it).
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool mIsOn = true;
    Ref<ToggleGroup> mGroup;
};

}  // namespace engine
