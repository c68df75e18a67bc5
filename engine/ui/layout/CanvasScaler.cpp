/*
 * Turns a screen size into one canvas scale factor, either the fixed setting or a value derived
 * from the width and height ratios to the reference resolution.
 */
#include "engine/ui/layout/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(float w, float h) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Exact ends, so a pure match gives the plain ratio without log/exp rounding.
    if (m == 0.0f) return sx;
    if (m == 1.0f) return sy;
    // Blends exponents, not ratios: sx = 4, sy = 1 and m = 0.5 give 2^1 = 2, where a linear blend
    // gives 2.5.
    float lw = std::log2(sx), lh = std::log2(sy);
    return std::exp2(lw + (lh - lw) * m);
}

}  // namespace engine
