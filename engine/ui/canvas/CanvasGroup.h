#pragma once
#include "engine/ui/canvas/UiElement.h"

namespace engine {

class GameObject;

/// Fades and gates a subtree: alpha multiplies into every graphic below, interactable gates the
/// controls below, blocksRaycasts false lets touches through to what lies underneath. Groups nest
/// (values combine) unless ignoreParentGroups.
class CanvasGroup : public UiElement {
public:
    CanvasGroup()
    {
        mUiKind = kCanvasGroup;
        WatchSettings();
    }
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Whether the groups on go and its ancestors let controls on go be used.
    static bool GroupsAllowInteraction(const GameObject* go);
    /// Whether the groups on go and its ancestors let ray casts hit go.
    static bool GroupsBlockRaycasts(const GameObject* go);

protected:
    SettingsChange PollSettings() override
    {
        const float v[4] = {alpha, interactable ? 1.0f : 0.0f, blocksRaycasts ? 1.0f : 0.0f,
                            ignoreParentGroups ? 1.0f : 0.0f};
        return mSeen.Update(v, 4) ? SettingsChange::Drawn : SettingsChange::None;
    }

private:
    SettingsSnapshot<4> mSeen;
};

}  // namespace engine
