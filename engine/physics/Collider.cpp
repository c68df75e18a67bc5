/*
 * Ties a collider's life to the physics world: enabling adds it, disabling or destroying removes
 * it. Setters only mark the shape dirty, and queries sync the world first so that they see current
 * shapes and owners.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Transform.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider()
{
    if (mInWorld) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::SetIsTrigger(bool v)
{
    if (mIsTrigger == v) return;
    mIsTrigger = v;
    MarkShapeDirty();
}

void Collider::SetCenter(const glm::vec3& c)
{
    if (mCenter == c) return;
    mCenter = c;
    MarkShapeDirty();
}

Bounds Collider::bounds() const
{
    Bounds out;
    if (!mInWorld || !PhysicsWorld::Exists()) {
        out.center = transform()->TransformPoint(mCenter);
        return out;
    }
    PhysicsWorld::Get().Sync();
    const Transform* t = transform();
    const glm::quat rot = t->rotation();
    // The centre offset is scaled and rotated by hand, since Bullet's transform carries no scale.
    const glm::vec3 pos = t->position() + rot * (mCenter * t->lossyScale());
    out.center = pos;
    if (!mShape) return out;
    btVector3 lo, hi;
    mShape->getAabb(btTransform(PhysicsWorld::ToBt(rot), PhysicsWorld::ToBt(pos)), lo, hi);
    // The box centre replaces pos because a mesh or hull need not be centred on its origin.
    out.center = (PhysicsWorld::ToGlm(lo) + PhysicsWorld::ToGlm(hi)) * 0.5f;
    out.extents = (PhysicsWorld::ToGlm(hi) - PhysicsWorld::ToGlm(lo)) * 0.5f;
    return out;
}

Rigidbody* Collider::attachedRigidbody() const
{
    if (mInWorld && PhysicsWorld::Exists()) PhysicsWorld::Get().Sync();
    return mBody;
}

void Collider::OnEnable()
{
    PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable()
{
    if (mInWorld) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::MarkShapeDirty()
{
    mShapeDirty = true;
    // The owning body needs the mark too, as the shape is part of it.
    if (mBody) mBody->mShapeDirty = true;
}

}  // namespace engine
