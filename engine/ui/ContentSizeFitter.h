#pragma once
#include "engine/ui/UiElement.h"

namespace engine {

/// Sizes its own rectangle to its content (layout group, text or image) along the chosen axes.
class ContentSizeFitter : public UiElement {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    ContentSizeFitter() { mUiKind = kSizeFitter; }
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    /// Applies the fit now.
    void Apply();
};

}  // namespace engine
