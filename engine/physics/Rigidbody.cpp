/*
 * The component side of a simulated body: enabling it joins PhysicsWorld and disabling it leaves.
 * Drag and gravity setters write straight to the live Bullet body, while mass and kinematic
 * changes mark the shape dirty and wait for a rebuild. Velocity reads and forces go through
 * EnsureBody, which builds what is pending first.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody()
{
    // Asking mInWorld first keeps the destructor from creating a world just to leave it.
    if (mInWorld) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::OnEnable()
{
    PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable()
{
    if (mInWorld) PhysicsWorld::Get().RemoveBody(this);
}

bool Rigidbody::EnsureBody() const
{
    if (!mInWorld) return false;
    // A sync covers the whole world, so it runs only when this body is missing or out of date.
    if (mShapeDirty || !mBody) PhysicsWorld::Get().Sync();
    return mBody != nullptr;
}

void Rigidbody::ApplySettings()
{
    // Without a body the values just wait, as RebuildBody calls this again. Drag 1 gives a damping
    // of 1 - e^-1, about 0.63, and negative drag counts as 0.
    if (!mBody) return;
    // Drag is "per second" here; Bullet's damping keeps (1 - d) of the speed per second.
    mBody->setDamping(1.0f - std::exp(-std::max(mDrag, 0.0f)), 1.0f - std::exp(-std::max(mAngularDrag, 0.0f)));
    PhysicsWorld::Get().ApplyGravity(this);
}

void Rigidbody::SetMass(float m)
{
    m = std::max(m, 1e-7f);
    if (m == mMass) return;
    mMass = m;
    mShapeDirty = true;
}

void Rigidbody::SetDrag(float d)
{
    mDrag = d;
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float d)
{
    mAngularDrag = d;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool v)
{
    mUseGravity = v;
    ApplySettings();
    if (mBody) mBody->activate(true);
}

void Rigidbody::SetIsKinematic(bool v)
{
    if (mIsKinematic == v) return;
    mIsKinematic = v;
    mShapeDirty = true;
}

glm::vec3 Rigidbody::velocity() const
{
    return EnsureBody() ? PhysicsWorld::ToGlm(mBody->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 Rigidbody::position() const
{
    return transform()->position();
}
glm::quat Rigidbody::rotation() const
{
    return transform()->rotation();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    if (!EnsureBody() || mIsKinematic) return;
    btVector3 f = PhysicsWorld::ToBt(force);
    switch (mode) {
    case ForceMode::Force: mBody->applyCentralForce(f); break;
    // Bullet divides by mass, so multiplying first cancels it: acceleration 3 at mass 4 applies
    // force 12.
    case ForceMode::Acceleration: mBody->applyCentralForce(f * mMass); break;
    case ForceMode::Impulse: mBody->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: mBody->applyCentralImpulse(f * mMass); break;
    }
    mBody->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    if (!EnsureBody() || mIsKinematic) return;
    btVector3 lo, hi;
    mBody->getAabb(lo, hi);
    // A position inside the bounds is its own nearest point, so the distance is 0 and the force
    // full. Outside, distance 4 with radius 10 leaves a falloff of 0.6.
    glm::vec3 nearest = glm::clamp(position, PhysicsWorld::ToGlm(lo), PhysicsWorld::ToGlm(hi));
    float dist = glm::length(nearest - position);
    float falloff = 1.0f;
    if (radius > 0.0f) {
        if (dist > radius) return;
        falloff = 1.0f - dist / radius;
    }
    glm::vec3 centre = PhysicsWorld::ToGlm(mBody->getCenterOfMassPosition());
    glm::vec3 from = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = centre - from;
    float len = glm::length(dir);
    // When the two points coincide there is no direction to take, so the push goes straight up
    // instead of dividing by zero.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * falloff), mode);
}

}  // namespace engine
