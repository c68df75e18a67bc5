/*
 * Builds a Bullet sphere from the radius and the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void SphereCollider::SetRadius(float r)
{
    if (mRadius == r) return;
    mRadius = r;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale, bool)
{
    // The sphere stays round under uneven or mirrored scale: radius 0.5 with scale (1, -3, 2)
    // gives 1.5.
    float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::make_unique<btSphereShape>(std::fabs(mRadius) * s);
}

}  // namespace engine
