#pragma once
// Where a UI object's rectangle lies on the screen, for tests that check a layout.

#include <algorithm>
#include <cstdio>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"

namespace gametest {

/// A box on the screen in pixels (y up).
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 - x0 <= 0.5f || y1 - y0 <= 0.5f; }
    Box Cut(const Box& o) const { return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}; }
    /// Shares more than slack pixels each way: neighbours in a row, placed in whole units of the
    /// reference canvas, may share an edge of a unit.
    bool Crosses(const Box& o, float slack) const
    {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack && std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    std::string Text() const
    {
        char s[96];
        std::snprintf(s, sizeof s, "(%.0f, %.0f)-(%.0f, %.0f)", x0, y0, x1, y1);
        return s;
    }
};

inline Box OnScreen(engine::RectTransform& rt)
{
    glm::vec3 c[4];
    rt.GetWorldCorners(c);
    const glm::vec2 a = engine::RectTransformUtility::WorldToScreenPoint(nullptr, c[0], &rt);
    const glm::vec2 b = engine::RectTransformUtility::WorldToScreenPoint(nullptr, c[2], &rt);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace gametest
