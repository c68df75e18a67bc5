/*
 * Describes a rectangle by one corner and a size, and derives the far edges on demand. The tests
 * and the intersection assume that width and height are not negative; nothing here enforces it.
 */
#pragma once
#include <algorithm>

#include <glm/vec2.hpp>

namespace engine {

/// Axis-aligned rectangle: position of the lower-left corner and size (y up).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // The corners are not reordered, so a maximum below its minimum gives a negative size.
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax)
    {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The comparisons are strict: rectangles that only share an edge do not overlap, although
    // Contains accepts points on that edge.
    bool Overlaps(const Rect& o) const { return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax(); }
    /// The common part; a zero-size rectangle when they do not meet.
    Rect Intersect(const Rect& o) const
    {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        // Each axis is clamped separately. (0, 0, 4, 4) with (2, 1, 5, 5) gives (2, 1, 2, 3).
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
