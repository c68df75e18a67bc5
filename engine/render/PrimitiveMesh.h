#pragma once
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

/// Built-in shapes, unit sized like the engine the game was made with: box 1 x 1 x 1, sphere of
/// diameter 1, cylinder and capsule 2 high and 1 wide, cone 1 high, plane 10 x 10 on XZ, quad 1 x 1
/// on XY facing -Z (towards a camera looking along +Z).
enum class PrimitiveType { None, Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

class PrimitiveMesh {
public:
    /// A new mesh of the shape (empty for None).
    static std::shared_ptr<Mesh> Build(PrimitiveType type);
    /// The shared, cached mesh of the shape (do not modify it; Build a copy for that).
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
};

}  // namespace engine
