#pragma once
#include <memory>

#include "engine/render/scene/Mesh.h"

namespace engine {

/// Built-in shapes, unit sized: box 1 x 1 x 1, sphere of diameter 1, cylinder and capsule 2 high and
/// 1 wide, cone 1 high, plane 10 x 10 on XZ, quad 1 x 1 on XY facing -Z (towards a camera looking
/// along +Z).
enum class PrimitiveType { None, Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

class PrimitiveMesh {
public:
    /// A new mesh of the shape (empty for None).
    static std::shared_ptr<Mesh> Build(PrimitiveType type);
    /// The shared, cached mesh of the shape (do not modify it; Build a copy for that).
    static std::shared_ptr<Mesh> Get(PrimitiveType type);

    /// Segments around the axis of the round shapes at full detail (what Build and Get make).
    static constexpr int kFullSegments = 24;
    /// Whether the shape is round (sphere, cylinder, capsule, cone) and comes in coarser levels.
    static bool IsRound(PrimitiveType type);
    /// A new round shape with this many segments around its axis (and half as many rings on
    /// spheres); other shapes as Build.
    static std::shared_ptr<Mesh> Build(PrimitiveType type, int segments);
    /// The shared mesh of a round shape at one of the detail levels (segments rounded up to 8, 12,
    /// 16 or 24); other shapes as Get.
    static std::shared_ptr<Mesh> Get(PrimitiveType type, int segments);
    /// The fewest segments whose outline stays within maxError pixels of the true circle for a
    /// shape radiusPixels wide on screen.
    static int SegmentsFor(float radiusPixels, float maxError = 1.0f);
};

}  // namespace engine
