#pragma once
// Internal to engine/physics: the Bullet world behind the Physics facade. Pulls in Bullet.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// One crossing of a ray with a collider, before it becomes a RaycastHit.
struct RawRayHit {
    Collider* collider = nullptr;
    float fraction = 0.0f;
    glm::vec3 normal{0.0f};
    int order = 0;  // report order
};

/// Owns the Bullet objects. Created when the first collider or body joins, and dropped when the
/// last one leaves, so an emptied world starts again from a clean state (repeatable runs).
class PhysicsWorld {
public:
    static PhysicsWorld& Get();
    /// True when the world exists (something is in it).
    static bool Exists();

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    /// Re-decides which body every collider belongs to (after bodies come or go).
    void Reattach();

    /// Applies transform, layer and shape changes.
    void Sync();
    void Step(float seconds);
    /// Every struck collider once (nearest crossing), in report order.
    void RayAll(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, uint32_t mask,
                std::vector<RawRayHit>& out);

    btDiscreteDynamicsWorld& world() { return *mWorld; }
    const std::vector<Rigidbody*>& bodies() const { return mBodies; }
    int colliderCount() const { return static_cast<int>(mColliders.size()); }
    void ApplyGravity(Rigidbody* b);
    /// The collider of a body's compound part, nullptr when out of range or removed.
    static Collider* PartOf(const Rigidbody* b, int index);
    /// The Bullet body of a rigid body, nullptr before it is built.
    static const btRigidBody* BodyOf(const Rigidbody* b);
    void RefreshFilters();

    static glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    static btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
    static glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
    static btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

    // Settings that outlive the world.
    static glm::vec3 sGravity;
    static uint32_t sLayerCollision[32];
    static bool sAutoSimulation;

public:
    ~PhysicsWorld();

private:
    PhysicsWorld();
    void DropIfEmpty();
    void AddStatic(Collider* c);
    void RemoveStatic(Collider* c);
    void RebuildBody(Rigidbody* b);
    void SyncStatic(Collider* c);
    void SyncBody(Rigidbody* b);
    Rigidbody* FindBodyFor(Collider* c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> mConfig;
    std::unique_ptr<btCollisionDispatcher> mDispatcher;
    std::unique_ptr<btDbvtBroadphase> mBroadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> mSolver;
    std::unique_ptr<btDiscreteDynamicsWorld> mWorld;
    std::vector<Collider*> mColliders;
    std::vector<Rigidbody*> mBodies;
    int mNextOrder = 0;
    bool mNeedReattach = false;
};

}  // namespace engine
