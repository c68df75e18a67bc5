// The fill count's geometry: a triangle's pixels after the viewport, the scissor and the near plane.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/render/batch/FillCount.h"

using engine::Rect;

namespace {

TEST(FillCount, TriangleAreaIsCutToViewportScissorAndNearPlane)
{
    const Rect vp(0, 0, 100, 100);
    struct Case {
        const char* what;
        // Clip-space corners, before the divide by w. In this 100 x 100 viewport one unit after
        // the divide is 50 pixels.
        glm::vec4 c[3];
        Rect scissor;
        double area;
    };
    // The first triangle has legs of 100 pixels: 100 * 100 / 2 = 5000. The second is still 4 units
    // wide at the top edge, so it covers the whole viewport. The scissor's square lies wholly
    // under the diagonal, so all 50 * 50 = 2500 pixels count.
    const Case cases[] = {
        {"half the viewport", {{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}}, vp, 5000},
        {"reaching past the viewport", {{-3, -1, 0, 1}, {3, -1, 0, 1}, {0, 5, 0, 1}}, vp, 10000},
        {"cut by the scissor",
         {{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}},
         Rect(50, 0, 50, 50),
         50 * 50 - 50 * 50 / 2.0 + 50 * 50 / 2.0},
        {"wholly outside", {{2, 2, 0, 1}, {3, 2, 0, 1}, {3, 3, 0, 1}}, vp, 0},
        {"divided by w", {{-2, -2, 0, 2}, {2, -2, 0, 2}, {2, 2, 0, 2}}, vp, 5000},
        {"wholly behind the eye", {{-1, -1, 0, -1}, {1, -1, 0, -1}, {1, 1, 0, -1}}, vp, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(engine::fill::TriangleArea(c.c, vp, c.scissor), c.area, 1e-6);
    }
    // Partly behind the eye: cut at the near plane, the part in front still counts.
    const glm::vec4 through[3] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {0, 3, 0, -1}};
    const double a = engine::fill::TriangleArea(through, vp, vp);
    // Only bounds are checked: something is left, and no more than the viewport's 100 * 100.
    EXPECT_GT(a, 0.0);
    EXPECT_LE(a, 10000.0);
}

TEST(FillCount, WindingGivesTheSignedArea)
{
    const Rect vp(0, 0, 10, 10);
    double ccw = 0, cw = 0;
    const glm::vec4 a[3] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}};
    // The same triangle with its last two corners swapped, which turns the winding round.
    const glm::vec4 b[3] = {{-1, -1, 0, 1}, {1, 1, 0, 1}, {1, -1, 0, 1}};
    engine::fill::TriangleArea(a, vp, vp, &ccw);
    engine::fill::TriangleArea(b, vp, vp, &cw);
    EXPECT_GT(ccw, 0.0);
    EXPECT_LT(cw, 0.0);
}

}  // namespace
