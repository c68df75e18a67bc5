/*
 * Turns radius, height and axis into a Bullet capsule at the object's world scale; a setter that
 * changes a value marks the shape for rebuilding.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void CapsuleCollider::SetRadius(float r)
{
    if (mRadius == r) return;
    mRadius = r;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h)
{
    if (mHeight == h) return;
    mHeight = h;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis)
{
    // Clamped before the comparison, so 7 on a Z capsule changes nothing.
    axis = std::clamp(axis, 0, 2);
    if (mDirection == axis) return;
    mDirection = axis;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale, bool)
{
    glm::vec3 s = glm::abs(scale);
    float along = s[mDirection];
    // Radius 0.5 and height 2 along Y at scale (2, 3, 1) give r = 1, h = 6 and a straight part of
    // 4.
    float across = std::max(s[(mDirection + 1) % 3], s[(mDirection + 2) % 3]);
    float r = std::fabs(mRadius) * across;
    float h = std::max(std::fabs(mHeight) * along, 2.0f * r);
    float cylinder = h - 2.0f * r;  // Bullet measures the straight part only
    switch (mDirection) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace engine
