#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/gfx/Color.h"

namespace engine {

/// 8-bit RGBA colour (vertex colours, texture pixels).
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    /// Rounds each component of c (clamped to 0..1) to 0..255.
    static Color32 From(const Color& c)
    {
        auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace engine
