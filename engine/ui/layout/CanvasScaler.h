#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/canvas/UiElement.h"

namespace engine {

/// Chooses the scale factor of the canvas on its object from the screen size.
class CanvasScaler : public UiElement {
public:
    CanvasScaler() { mUiKind = kCanvasScaler; }
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// Canvas units per screen pixel in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    /// The design size the layout was made for.
    glm::vec2 referenceResolution{640.0f, 1200.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 matches the width, 1 the height, in between a blend in log space.
    float matchWidthOrHeight = 0.0f;

    /// The scale factor for a screen of that size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
