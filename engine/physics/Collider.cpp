#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (mInWorld) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::SetIsTrigger(bool v) {
    if (mIsTrigger == v) return;
    mIsTrigger = v;
    MarkShapeDirty();
}

void Collider::SetCenter(const glm::vec3& c) {
    if (mCenter == c) return;
    mCenter = c;
    MarkShapeDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (mInWorld && PhysicsWorld::Exists()) PhysicsWorld::Get().Sync();
    return mBody;
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
    if (mInWorld) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::MarkShapeDirty() {
    mShapeDirty = true;
    if (mBody) mBody->mShapeDirty = true;
}

}  // namespace engine
