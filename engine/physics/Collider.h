#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/scene/Mesh.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Rigidbody;

/// Base of the collision shapes. A collider is in the world while it is enabled and its object
/// active. Without a rigid body on its object or an ancestor it is static and follows its
/// transform; with one it becomes part of that body.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    /// Triggers are struck by rays but do not push bodies.
    bool isTrigger() const { return mIsTrigger; }
    void SetIsTrigger(bool v);
    /// Offset of the shape in the object's local space (scaled with the object).
    glm::vec3 center() const { return mCenter; }
    void SetCenter(const glm::vec3& c);
    /// The rigid body this collider belongs to, nullptr when static.
    Rigidbody* attachedRigidbody() const;
    /// The world-space box around the shape as rays meet it now; a collider out of the world
    /// (disabled, inactive) has none: its extents are zero, at its centre's world point.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld;
    /// Builds the shape at the given world scale; dynamic tells that a moving body owns it.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool dynamic) = 0;
    /// Marks the shape for rebuilding at the next sync.
    void MarkShapeDirty();

private:
    bool mIsTrigger = false;
    glm::vec3 mCenter{0.0f};

    // World state, owned by PhysicsWorld.
    bool mInWorld = false;
    bool mShapeDirty = true;
    Rigidbody* mBody = nullptr;  // owning body while attached
    std::unique_ptr<btCollisionShape> mShape;
    std::unique_ptr<btCollisionObject> mObject;  // only while static
    uint32_t mSyncedVersion = 0xFFFFFFFFu;
    glm::vec3 mSyncedScale{0.0f};
    int mSyncedLayer = -1;
    int mOrder = 0;  // position in the world's list
};

}  // namespace engine
