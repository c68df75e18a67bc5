#pragma once
#include "engine/ui/UiElement.h"

namespace engine {

/// Clips the graphics below it (drawing and ray casts) to its own rectangle.
class RectMask2D : public UiElement {
public:
    RectMask2D() { mUiKind = kMask; }
};

}  // namespace engine
