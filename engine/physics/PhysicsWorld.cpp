/*
 * Mirrors colliders and rigid bodies into a Bullet world and copies simulated poses back to their
 * transforms. Joining and leaving mostly set dirty flags; Sync later settles which body owns which
 * collider, then updates the static objects, then rebuilds or moves the bodies. Step and RayAll
 * both begin with Sync, so they see edits made since the last call. A collider is either a static
 * object of its own or a part of one body's compound shape. The world deletes itself when its last
 * member leaves, while gravity and the layer table are static and survive it.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

glm::vec3 PhysicsWorld::sGravity{0.0f, -9.81f, 0.0f};
// Entry i is the filter mask for objects on layer i, whose Bullet group is 1 << i. A pair is
// dropped when either side's mask lacks the other's bit. Bullet copies the mask when an object is
// added, so a changed entry reaches existing objects only after RefreshFilters.
uint32_t PhysicsWorld::sLayerCollision[32] = {
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
bool PhysicsWorld::sAutoSimulation = true;

namespace {

// What a Bullet object's user index says its user pointer is.
constexpr int kStaticCollider = 1;
constexpr int kBody = 2;

// Never destroyed itself: components that die during static destruction at exit still find it.
std::unique_ptr<PhysicsWorld>& Instance()
{
    static auto* world = new std::unique_ptr<PhysicsWorld>();
    return *world;
}

// Falls back to layer 0 without an object or outside 0..31, so the result can be used as a shift
// count and as an index into sLayerCollision.
int LayerOf(const Component* c)
{
    int layer = c->gameObject() ? c->gameObject()->layer() : 0;
    return (layer < 0 || layer > 31) ? 0 : layer;
}

// World pose of a collider's shape: the object's pose with the scaled centre offset.
btTransform ShapePose(const Collider* c, const glm::vec3& scale)
{
    const Transform* t = c->transform();
    glm::quat rot = t->rotation();
    // The centre is scaled first, then turned: centre (1, 0, 0) with scale 2 and a 90 degree turn
    // about y ends up at offset (0, 0, -2).
    glm::vec3 pos = t->position() + rot * (c->center() * scale);
    return btTransform(PhysicsWorld::ToBt(rot), PhysicsWorld::ToBt(pos));
}

// A btTransform as used here carries no scale; scale goes into the shapes through BuildShape
// instead.
btTransform ObjectPose(const Transform* t)
{
    return btTransform(PhysicsWorld::ToBt(t->rotation()), PhysicsWorld::ToBt(t->position()));
}

template <class T>
void EraseOne(std::vector<T*>& v, T* item)
{
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}

// Collects every crossing; keeps all of them by never shortening the ray.
struct AllHitsCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0xFFFFFFFFu;
    std::vector<RawRayHit>* out = nullptr;

    // Replaces Bullet's own group and mask test, so a ray is filtered by its mask alone and
    // ignores the layer collision table.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kStaticCollider) {
            auto* c = static_cast<const Collider*>(obj->getUserPointer());
            return (mask >> LayerOf(c)) & 1u;
        }
        return true;  // a body's parts are filtered one by one
    }

    // Returning m_closestHitFraction untouched leaves it at 1, the far end of the ray, so farther
    // crossings still get reported after a near one.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const btCollisionObject* obj = r.m_collisionObject;
        Collider* hit = nullptr;
        if (obj->getUserIndex() == kStaticCollider) {
            hit = static_cast<Collider*>(obj->getUserPointer());
        } else if (obj->getUserIndex() == kBody) {
            auto* body = static_cast<Rigidbody*>(obj->getUserPointer());
            // For a compound Bullet passes the child index in m_triangleIndex. It matches an index
            // into mParts because RebuildBody appends to both together.
            int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            hit = PhysicsWorld::PartOf(body, part);
            // The body was let through whole, so the mask is applied here to the part's own layer,
            // which can differ from the body's.
            if (!hit || !((mask >> LayerOf(hit)) & 1u)) return m_closestHitFraction;
        }
        if (!hit) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        float f = static_cast<float>(r.m_hitFraction);
        // A collider may be crossed more than once. Fractions 0.6 and then 0.3 leave one entry
        // with 0.3 and its normal, which keeps the order number of the first report.
        for (auto& h : *out) {
            if (h.collider == hit) {
                if (f < h.fraction) {
                    h.fraction = f;
                    h.normal = PhysicsWorld::ToGlm(n);
                }
                return m_closestHitFraction;
            }
        }
        out->push_back(RawRayHit{hit, f, PhysicsWorld::ToGlm(n), static_cast<int>(out->size())});
        m_collisionObject = obj;
        return m_closestHitFraction;
    }
};

}  // namespace

Collider* PhysicsWorld::PartOf(const Rigidbody* b, int index)
{
    if (index < 0 || index >= static_cast<int>(b->mParts.size())) return nullptr;
    return b->mParts[index];
}

const btRigidBody* PhysicsWorld::BodyOf(const Rigidbody* b)
{
    return b->mBody.get();
}

PhysicsWorld& PhysicsWorld::Get()
{
    auto& w = Instance();
    // Plain new, because make_unique cannot reach the private constructor. Any call to Get can
    // create a world, so code that only wants to look should ask Exists first.
    if (!w) w.reset(new PhysicsWorld());
    return *w;
}

bool PhysicsWorld::Exists()
{
    return Instance() != nullptr;
}

PhysicsWorld::PhysicsWorld()
{
    mConfig = std::make_unique<btDefaultCollisionConfiguration>();
    mDispatcher = std::make_unique<btCollisionDispatcher>(mConfig.get());
    mBroadphase = std::make_unique<btDbvtBroadphase>();
    mSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    mWorld = std::make_unique<btDiscreteDynamicsWorld>(mDispatcher.get(), mBroadphase.get(), mSolver.get(), mConfig.get());
    mWorld->setGravity(ToBt(sGravity));
}

// The Bullet world keeps raw pointers to the solver, broadphase, dispatcher and configuration, so
// it has to go while they still exist.
PhysicsWorld::~PhysicsWorld()
{
    // Everything has left by now; drop Bullet parts in reverse order of creation.
    mWorld.reset();
    mSolver.reset();
    mBroadphase.reset();
    mDispatcher.reset();
    mConfig.reset();
}

// Callers must touch no member after this call, as the object may be gone. The next Get builds a
// new world whose join order counts from 0 again.
void PhysicsWorld::DropIfEmpty()
{
    if (mColliders.empty() && mBodies.empty()) Instance().reset();  // deletes this
}

// ---- membership ----

void PhysicsWorld::AddCollider(Collider* c)
{
    if (c->mInWorld) return;
    c->mInWorld = true;
    c->mOrder = mNextOrder++;
    c->mBody = nullptr;
    c->mShapeDirty = true;
    mColliders.push_back(c);
    // The owner is decided at the next Sync, so a body that joins after its colliders is still
    // found.
    mNeedReattach = true;
}

void PhysicsWorld::RemoveCollider(Collider* c)
{
    if (!c->mInWorld) return;
    c->mInWorld = false;
    if (c->mBody) {
        auto& parts = c->mBody->mParts;
        // The slot is emptied, not erased, so the other parts keep their indices until the
        // rebuild: {A, B, C} without B becomes {A, null, C}, and compound child 2 is still C.
        std::replace(parts.begin(), parts.end(), c, static_cast<Collider*>(nullptr));
        c->mBody->mShapeDirty = true;
        c->mBody = nullptr;
    }
    RemoveStatic(c);
    EraseOne(mColliders, c);
    DropIfEmpty();
}

void PhysicsWorld::AddBody(Rigidbody* b)
{
    if (b->mInWorld) return;
    b->mInWorld = true;
    b->mOrder = mNextOrder++;
    b->mShapeDirty = true;
    mBodies.push_back(b);
    mNeedReattach = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b)
{
    if (!b->mInWorld) return;
    b->mInWorld = false;
    // Bullet holds a raw pointer to the body, so it leaves the world before it is freed. The body
    // in turn points to the shapes, which are freed after it.
    if (b->mBody) mWorld->removeRigidBody(b->mBody.get());
    b->mBody.reset();
    b->mCompound.reset();
    b->mPartShapes.clear();
    for (Collider* c : b->mParts)
        if (c) c->mBody = nullptr;
    b->mParts.clear();
    EraseOne(mBodies, b);
    // The colliders left behind need a new owner: a body further up the hierarchy, or a static
    // object of their own.
    mNeedReattach = true;
    DropIfEmpty();
}

// Walks from the collider's object towards the root, so the nearest body wins. A Rigidbody that is
// not in the world is passed over, and its colliders go to the next one above.
Rigidbody* PhysicsWorld::FindBodyFor(Collider* c) const
{
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->mInWorld) return rb;
    }
    return nullptr;
}

void PhysicsWorld::Reattach()
{
    mNeedReattach = false;
    for (Collider* c : mColliders) {
        Rigidbody* want = FindBodyFor(c);
        // A new collider without a body has a null owner, just like one already settled as static.
        // The missing mObject tells them apart; without that test the new one would never get its
        // static object.
        if (want == c->mBody && (want || c->mObject)) continue;
        // Both the old and the new owner must rebuild, since each has a compound that no longer
        // fits its set of colliders.
        if (c->mBody) c->mBody->mShapeDirty = true;
        if (want) {
            RemoveStatic(c);
            want->mShapeDirty = true;
        } else {
            AddStatic(c);
        }
        c->mBody = want;
    }
}

// Makes a bare object only. SyncStatic gives it a shape and a pose and adds it to the world, which
// the dirty flag makes sure of.
void PhysicsWorld::AddStatic(Collider* c)
{
    if (c->mObject) return;
    c->mObject = std::make_unique<btCollisionObject>();
    c->mObject->setUserPointer(c);
    c->mObject->setUserIndex(kStaticCollider);
    c->mShapeDirty = true;
}

void PhysicsWorld::RemoveStatic(Collider* c)
{
    // An object without a broadphase handle is not in the world, for example because BuildShape
    // gave no shape, so there is nothing to remove.
    if (c->mObject && c->mObject->getBroadphaseHandle()) mWorld->removeCollisionObject(c->mObject.get());
    c->mObject.reset();
    c->mShape.reset();
}

// LayerOf never returns -1, so the next Sync sees a layer change everywhere. Static objects are
// then added again and bodies rebuilt, both with fresh values from sLayerCollision.
void PhysicsWorld::RefreshFilters()
{
    for (Collider* c : mColliders) c->mSyncedLayer = -1;
    for (Rigidbody* b : mBodies) b->mSyncedLayer = -1;
}

// ---- sync ----

void PhysicsWorld::Sync()
{
    // Ownership comes first: SyncStatic runs only for colliders that have an object, and
    // RebuildBody gathers its parts by their mBody.
    if (mNeedReattach) Reattach();
    for (Collider* c : mColliders)
        if (c->mObject) SyncStatic(c);
    for (Rigidbody* b : mBodies) SyncBody(b);
}

void PhysicsWorld::SyncStatic(Collider* c)
{
    const Transform* t = c->transform();
    int layer = LayerOf(c);
    uint32_t version = t->changeVersion();
    if (!c->mShapeDirty && version == c->mSyncedVersion && layer == c->mSyncedLayer) return;
    glm::vec3 scale = t->lossyScale();
    btCollisionObject* obj = c->mObject.get();
    bool inWorld = obj->getBroadphaseHandle() != nullptr;
    // World scale is built into the shape, so a change of scale needs a new one, while a move or
    // turn only needs a new pose.
    bool rebuild = c->mShapeDirty || scale != c->mSyncedScale || !c->mShape;
    if (rebuild || layer != c->mSyncedLayer) {
        // Shapes and filters change only outside the world, so no cached pair sees a stale shape.
        if (inWorld) mWorld->removeCollisionObject(obj);
        if (rebuild) {
            auto shape = c->BuildShape(scale, false);
            // The object gets the new shape before the assignment below frees the old one, so it
            // never points to a freed shape.
            obj->setCollisionShape(shape.get());
            c->mShape = std::move(shape);
        }
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        obj->setWorldTransform(ShapePose(c, scale));
        // Without a shape the object stays out of the world. The next change of transform or layer
        // tries again, because an empty mShape forces a rebuild.
        if (c->mShape)
            mWorld->addCollisionObject(obj, static_cast<int>(1u << layer), static_cast<int>(sLayerCollision[layer]));
    } else {
        obj->setWorldTransform(ShapePose(c, scale));
        // Refreshes the broadphase box at once, so a ray cast right after this finds the object in
        // its new place.
        if (inWorld) mWorld->updateSingleAabb(obj);
    }
    c->mShapeDirty = false;
    c->mSyncedScale = scale;
    c->mSyncedVersion = version;
    c->mSyncedLayer = layer;
}

// Builds the Bullet body anew from the colliders that name b as their owner. The velocities are
// saved first and put back at the end, so changing the mass or adding a collider does not stop a
// moving body.
void PhysicsWorld::RebuildBody(Rigidbody* b)
{
    btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
    if (b->mBody) {
        linVel = b->mBody->getLinearVelocity();
        angVel = b->mBody->getAngularVelocity();
        mWorld->removeRigidBody(b->mBody.get());
    }
    b->mBody.reset();
    b->mCompound.reset();
    b->mPartShapes.clear();
    b->mParts.clear();

    const Transform* bt = b->transform();
    glm::quat bodyRot = bt->rotation();
    glm::quat invRot = glm::inverse(bodyRot);
    glm::vec3 bodyPos = bt->position();
    b->mCompound = std::make_unique<btCompoundShape>(true, 4);
    bool allTriggers = true;
    for (Collider* c : mColliders) {
        if (c->mBody != b) continue;
        const Transform* ct = c->transform();
        glm::vec3 scale = ct->lossyScale();
        auto shape = c->BuildShape(scale, true);  // parts are convex so ray hits name their part
        if (!shape) continue;
        glm::quat crot = ct->rotation();
        glm::vec3 cpos = ct->position() + crot * (c->center() * scale);
        // The part's pose as seen from the body. With the body at (5, 0, 0) turned 90 degrees
        // about y and the part's centre at (5, 0, -2), the offset (0, 0, -2) turns back into (2,
        // 0, 0).
        btTransform local(ToBt(invRot * crot), ToBt(invRot * (cpos - bodyPos)));
        b->mCompound->addChildShape(local, shape.get());
        b->mParts.push_back(c);
        b->mPartShapes.push_back(std::move(shape));
        c->mShapeDirty = false;
        allTriggers = allTriggers && c->isTrigger();
    }

    // Bullet treats zero mass as not moved by forces, which is what a kinematic body needs.
    float mass = b->mIsKinematic ? 0.0f : b->mMass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // Without parts there are no bounds to take the inertia from, so a mass of 3 gets 3 / 6 =
        // 0.5 on each axis. Zero inertia would keep the body from ever turning.
        if (b->mCompound->getNumChildShapes() > 0) b->mCompound->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(mass, mass, mass) * btScalar(1.0 / 6.0);  // a unit cube's
    }
    btCollisionShape* shape = b->mCompound.get();
    if (b->mParts.empty()) {
        // A body without colliders still falls; an empty compound would give Bullet a bad box.
        b->mPartShapes.push_back(std::make_unique<btEmptyShape>());
        shape = b->mPartShapes.back().get();
    }
    // No motion state is given, so poses go in through setWorldTransform and Step reads them back
    // with getWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = ObjectPose(bt);
    b->mBody = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b->mBody.get();
    body->setUserPointer(b);
    body->setUserIndex(kBody);
    int flags = body->getCollisionFlags();
    if (b->mIsKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // One solid part is enough to keep the contact response. allTriggers is still true when there
    // are no parts, hence the second test.
    if (allTriggers && !b->mParts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    // A kinematic body is moved by its transform and not by forces, so Bullet must not put it to
    // sleep for lack of motion.
    if (b->mIsKinematic) body->setActivationState(DISABLE_DEACTIVATION);
    body->setSleepingThresholds(0.05f, 0.05f);
    if (!b->mIsKinematic) {
        body->setLinearVelocity(linVel);
        body->setAngularVelocity(angVel);
    }
    int layer = LayerOf(b);
    mWorld->addRigidBody(body, static_cast<int>(1u << layer), static_cast<int>(sLayerCollision[layer]));
    // Has to follow addRigidBody, which gives a dynamic body the world's gravity and would undo a
    // body's choice to go without it.
    b->ApplySettings();
    b->mShapeDirty = false;
    b->mSyncedVersion = bt->changeVersion();
    b->mSyncedLayer = layer;
}

void PhysicsWorld::SyncBody(Rigidbody* b)
{
    if (b->mShapeDirty || !b->mBody) {
        RebuildBody(b);
        return;
    }
    const Transform* t = b->transform();
    int layer = LayerOf(b);
    // Group and mask are fixed when a body is added, so a new layer means removing it and adding
    // it again.
    if (layer != b->mSyncedLayer) {
        RebuildBody(b);
        return;
    }
    uint32_t version = t->changeVersion();
    if (version == b->mSyncedVersion) return;
    // Code moved the object: a kinematic body follows (and gets the matching velocity in the
    // next step); a dynamic one is placed there.
    btRigidBody* body = b->mBody.get();
    body->setWorldTransform(ObjectPose(t));
    // For a kinematic body the old interpolation pose stays, since Bullet derives the velocity
    // from the gap between the two: 0.1 units in a 0.02 s step gives 5 units per second. A dynamic
    // body gets no such gap, so being placed adds no speed.
    if (!b->mIsKinematic) body->setInterpolationWorldTransform(body->getWorldTransform());
    body->activate(true);
    mWorld->updateSingleAabb(body);
    b->mSyncedVersion = version;
}

void PhysicsWorld::ApplyGravity(Rigidbody* b)
{
    btRigidBody* body = b->mBody.get();
    if (!body) return;
    int flags = body->getFlags();
    if (b->mUseGravity) {
        body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(sGravity));
    } else {
        // The flag keeps Bullet from handing the body the world's gravity again; the zero below
        // clears what it already has.
        body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

// ---- step and queries ----

void PhysicsWorld::Step(float seconds)
{
    // Runs even when no time passes, so a step of 0 seconds still applies pending edits.
    Sync();
    if (seconds <= 0) return;
    // With 0 substeps Bullet advances once by exactly the given time instead of cutting it into
    // steps of its own.
    mWorld->stepSimulation(seconds, 0);
    for (Rigidbody* b : mBodies) {
        // Sleeping bodies keep their pose; not rewriting it spares their subtrees a change.
        if (b->mIsKinematic || !b->mBody || !b->mBody->isActive()) continue;
        const btTransform& x = b->mBody->getWorldTransform();
        Transform* t = b->transform();
        t->SetPositionAndRotation(ToGlm(x.getOrigin()), ToGlm(x.getRotation()));
        // Taken after the write, so the next Sync does not mistake the simulation's own move for
        // one made by code.
        b->mSyncedVersion = t->changeVersion();
    }
}

void PhysicsWorld::RayAll(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, uint32_t mask,
                          std::vector<RawRayHit>& out)
{
    out.clear();
    Sync();
    btVector3 from = ToBt(origin);
    // Fractions run from 0 at origin to 1 at this end point. With a unit dir and maxDistance 40, a
    // fraction of 0.25 lies 10 units away.
    btVector3 to = ToBt(origin + dir * maxDistance);
    AllHitsCallback cb;
    cb.mask = mask;
    cb.out = &out;
    mWorld->rayTest(from, to, cb);
}

}  // namespace engine
