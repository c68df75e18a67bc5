#pragma once
#include "engine/ui/canvas/UiElement.h"

namespace engine {

/// Sizes a layout child asks for (negative: not set) or excludes it from layout.
class LayoutElement : public UiElement {
public:
    LayoutElement()
    {
        mUiKind = kLayoutElement;
        WatchSettings();
    }
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

protected:
    SettingsChange PollSettings() override
    {
        const float v[7] = {
            ignoreLayout ? 1.0f : 0.0f, minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight};
        return mSeen.Update(v, 7) ? SettingsChange::Layout : SettingsChange::None;
    }

private:
    SettingsSnapshot<7> mSeen;
};

}  // namespace engine
