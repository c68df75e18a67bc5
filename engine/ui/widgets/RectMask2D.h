#pragma once
#include "engine/ui/canvas/UiElement.h"

namespace engine {

/// Clips the graphics below it (drawing and ray casts) to its own rectangle.
class RectMask2D : public UiElement {
public:
    RectMask2D() { mUiKind = kMask; }
    /// True when the graphic on the mask's own object is not drawn.
    virtual bool HidesOwnGraphic() const { return false; }
};

}  // namespace engine
