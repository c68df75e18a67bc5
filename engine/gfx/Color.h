/*
 * Holds a floating-point colour with the arithmetic for tinting and blending. Construction and
 * multiplication do not clamp, so components can leave the nominal range.
 */
#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

/// Linear RGBA colour, components 0..1.
struct Color {
    // A default-constructed colour is opaque white, which leaves another colour unchanged when
    // multiplied with it.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Scales alpha as well, so halving opaque white also makes it half transparent.
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
    /// Component-wise interpolation with t clamped to 0..1.
    static Color Lerp(const Color& x, const Color& y, float t)
    {
        // Prevents extrapolation: t = 1.5 gives the same result as t = 1.
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace engine
