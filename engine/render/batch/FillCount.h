#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/Rect.h"

namespace engine {

/// Pixels a frame has the rasteriser shade, counted from its geometry (an estimate: depth-tested
/// pixels count whether or not they pass). Frames on a software driver cost about their fill, so
/// this says where a frame's time goes without a profiler.
struct FillCount {
    double clears = 0;   ///< cleared pixels (colour and depth alike)
    double meshes = 0;   ///< mesh triangles
    double blended = 0;  ///< sprites drawn with blending
    double opaque = 0;   ///< sprites drawn without blending
    uint64_t draws = 0;  ///< draw calls
    double shaded() const { return meshes + blended + opaque; }
    void Clear() { *this = FillCount{}; }
};

namespace fill {
/// The area in pixels of a triangle given in clip space, after the perspective divide, mapped to
/// viewport and cut to the scissor rectangle. Corners behind the eye are cut at the near plane.
/// signedArea gets the area with its winding sign (positive counter-clockwise on screen).
double TriangleArea(const glm::vec4 corners[3], const Rect& viewport, const Rect& scissor, double* signedArea = nullptr);
/// The part of a convex polygon (counter-clockwise or not) inside a rectangle.
void ClipToRect(std::vector<glm::dvec2>& polygon, const Rect& r);
double PolygonArea(const std::vector<glm::dvec2>& polygon);
}  // namespace fill

}  // namespace engine
