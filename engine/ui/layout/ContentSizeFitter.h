#pragma once
#include "engine/ui/canvas/UiElement.h"

namespace engine {

/// Sizes its own rectangle to its content (layout group, text or image) along the chosen axes.
class ContentSizeFitter : public UiElement {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    ContentSizeFitter()
    {
        mUiKind = kSizeFitter;
        WatchSettings();
    }
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    /// Applies the fit now.
    void Apply();

protected:
    SettingsChange PollSettings() override
    {
        const float v[2] = {static_cast<float>(horizontalFit), static_cast<float>(verticalFit)};
        return mSeen.Update(v, 2) ? SettingsChange::Layout : SettingsChange::None;
    }

private:
    SettingsSnapshot<2> mSeen;
};

}  // namespace engine
