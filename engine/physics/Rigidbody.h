#pragma once
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/ForceMode.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;

/// A body moved by the physics step: gravity, velocity, forces and explosions. Its shape is
/// made of the colliders on its object and on descendants that have no body of their own.
/// Kinematic bodies follow their transforms and push dynamic ones.
class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Default 1; values below 1e-7 are raised to it.
    float mass() const { return mMass; }
    void SetMass(float m);
    /// Linear and angular drag per second (defaults 0 and 0.05).
    float drag() const { return mDrag; }
    void SetDrag(float d);
    float angularDrag() const { return mAngularDrag; }
    void SetAngularDrag(float d);
    bool useGravity() const { return mUseGravity; }
    void SetUseGravity(bool v);
    bool isKinematic() const { return mIsKinematic; }
    void SetIsKinematic(bool v);

    glm::vec3 velocity() const;
    /// The body's pose in the world (its transform's after the last step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from position: full force at the position, falling off linearly to 0
    /// at radius (measured to the nearest point of the body's bounds; radius 0 means no limit).
    /// The direction is taken from a point upwardsModifier below the position, so a positive
    /// modifier lifts the body.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void ApplySettings();
    /// Makes sure the Bullet body exists (joins pending changes); false when not in the world.
    bool EnsureBody() const;

    float mMass = 1.0f;
    float mDrag = 0.0f;
    float mAngularDrag = 0.05f;
    bool mUseGravity = true;
    bool mIsKinematic = false;

    // World state, owned by PhysicsWorld.
    bool mInWorld = false;
    bool mShapeDirty = true;
    std::unique_ptr<btRigidBody> mBody;
    std::unique_ptr<btCompoundShape> mCompound;
    std::vector<Collider*> mParts;  // compound child i is mParts[i] (null once removed)
    std::vector<std::unique_ptr<btCollisionShape>> mPartShapes;
    uint32_t mSyncedVersion = 0xFFFFFFFFu;
    int mSyncedLayer = -1;
    int mOrder = 0;
};

}  // namespace engine
