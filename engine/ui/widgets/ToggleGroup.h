#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/canvas/UiElement.h"

namespace engine {

class Toggle;

/// Keeps at most one of its toggles on; with allowSwitchOff false, the last one on stays on.
class ToggleGroup : public UiElement {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    /// Turns every other registered toggle off (they notify their listeners).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    std::vector<Toggle*> ActiveToggles() const;

private:
    std::vector<Ref<Toggle>> mToggles;
};

}  // namespace engine
