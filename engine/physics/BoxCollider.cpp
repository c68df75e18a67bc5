/*
 * Holds a box size and turns it into a Bullet box, which is measured in half edges.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& s)
{
    if (mSize == s) return;
    mSize = s;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale, bool)
{
    // Size 2 at scale -3 gives a half edge of 3.
    glm::vec3 half = glm::abs(mSize * scale) * 0.5f;
    return std::make_unique<btBoxShape>(PhysicsWorld::ToBt(half));
}

}  // namespace engine
