/*
 * Estimates how many pixels a triangle covers by geometry alone, without rasterising. TriangleArea
 * cuts the clip-space corners at a small positive w, divides, maps to the viewport, and then hands
 * the polygon to ClipToRect and PolygonArea. ClipToRect runs one ClipEdge pass per rectangle side,
 * each working on the previous pass's result. There is no shared state.
 */
#include "engine/render/batch/FillCount.h"

#include <cmath>

#include <glm/vec4.hpp>

namespace engine::fill {

namespace {
// Keeps the side of a line where inside() holds, cutting edges that cross it.
template <typename Inside, typename Cut>
void ClipEdge(std::vector<glm::dvec2>& poly, Inside inside, Cut cut)
{
    if (poly.empty()) return;
    std::vector<glm::dvec2> out;
    out.reserve(poly.size() + 2);
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::dvec2& a = poly[i];
        const glm::dvec2& b = poly[(i + 1) % poly.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        // Only edges with ends on opposite sides are cut, so the divisors in the cut functions are
        // never zero. Kept corners and cuts go out in walking order, which preserves the winding.
        if (ia != ib) out.push_back(cut(a, b));
    }
    poly.swap(out);
}
}  // namespace

void ClipToRect(std::vector<glm::dvec2>& poly, const Rect& r)
{
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    auto atX = [](double x) {
        return [x](const glm::dvec2& a, const glm::dvec2& b) {
            // From (-2, 0) to (2, 4) with x = 0, t is 0.5 and the cut lands at (0, 2).
            const double t = (x - a.x) / (b.x - a.x);
            return glm::dvec2(x, a.y + (b.y - a.y) * t);
        };
    };
    auto atY = [](double y) {
        return [y](const glm::dvec2& a, const glm::dvec2& b) {
            const double t = (y - a.y) / (b.y - a.y);
            return glm::dvec2(a.x + (b.x - a.x) * t, y);
        };
    };
    ClipEdge(
        poly, [x0](const glm::dvec2& p) { return p.x >= x0; }, atX(x0));
    ClipEdge(
        poly, [x1](const glm::dvec2& p) { return p.x <= x1; }, atX(x1));
    ClipEdge(
        poly, [y0](const glm::dvec2& p) { return p.y >= y0; }, atY(y0));
    ClipEdge(
        poly, [y1](const glm::dvec2& p) { return p.y <= y1; }, atY(y1));
}

double PolygonArea(const std::vector<glm::dvec2>& poly)
{
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::dvec2& p = poly[i];
        const glm::dvec2& q = poly[(i + 1) % poly.size()];
        // Cross products summed around the outline: (0,0), (4,0), (0,3) give 0 + 12 + 0, halved to
        // 6. Reversed order gives -6; an empty polygon gives 0.
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5;
}

double TriangleArea(const glm::vec4 corners[3], const Rect& viewport, const Rect& scissor, double* signedArea)
{
    // Cut at the near plane (w small) in clip space, then divide.
    std::vector<glm::dvec4> clip;
    constexpr double kNear = 1e-5;
    for (int i = 0; i < 3; ++i) {
        const glm::dvec4 a(corners[i]), b(corners[(i + 1) % 3]);
        const bool ia = a.w > kNear, ib = b.w > kNear;
        if (ia) clip.push_back(a);
        if (ia != ib) clip.push_back(a + (b - a) * ((kNear - a.w) / (b.w - a.w)));
    }
    std::vector<glm::dvec2> poly;
    poly.reserve(clip.size() + 4);
    for (const glm::dvec4& c : clip)
        poly.emplace_back(viewport.x + (c.x / c.w * 0.5 + 0.5) * viewport.width,
                          viewport.y + (c.y / c.w * 0.5 + 0.5) * viewport.height);
    const double whole = PolygonArea(poly);
    // Taken before the rectangle cut, so a triangle wholly outside the scissor still reports its
    // winding.
    if (signedArea) *signedArea = whole;
    ClipToRect(poly, viewport.Intersect(scissor));
    return std::abs(PolygonArea(poly));
}

}  // namespace engine::fill
