#pragma once
#include "engine/ui/RectMask2D.h"

namespace engine {

/// A rectangular mask that may also hide the graphic on its own object (the clip is its rectangle).
class Mask : public RectMask2D {
public:
    /// Draw the mask's own graphic.
    bool showMaskGraphic = true;
};

}  // namespace engine
