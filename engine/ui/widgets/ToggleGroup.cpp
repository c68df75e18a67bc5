/*
 * Holds the registered toggles and, when one turns on, calls back into the others to turn them
 * off.
 */
#include "engine/ui/widgets/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/widgets/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t)
{
    for (auto& r : mToggles)
        if (r.Get() == t) return;
    mToggles.push_back(Ref<Toggle>(t));
}

void ToggleGroup::UnregisterToggle(Toggle* t)
{
    // Also sweeps out references whose toggle is gone.
    std::erase_if(mToggles, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback)
{
    // Iterates over a copy, since listeners run by these calls may register or unregister toggles
    // and change mToggles.
    auto list = mToggles;
    for (auto& r : list) {
        Toggle* o = r.Get();
        if (!o || o == t) continue;
        if (sendCallback) o->SetIsOn(false);
        else o->SetIsOnWithoutNotify(false);
    }
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (auto& r : mToggles)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

}  // namespace engine
