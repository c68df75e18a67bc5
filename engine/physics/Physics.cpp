/*
 * Answers ray casts and drives the physics world through static calls. A cast normalises its
 * query, lets the world collect raw hits in a shared buffer, drops colliders around the origin and
 * converts what remains into RaycastHit values. Stepping is hooked into the fixed physics phase
 * once, while gravity and layer rules live in PhysicsWorld statics, so they can be set before a
 * world exists. Most calls check that the world exists and otherwise return an empty result or do
 * nothing.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* RaycastHit::gameObject() const
{
    // The reference is resolved on each call, and the result is nullptr when it no longer yields a
    // collider.
    Collider* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const
{
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const
{
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

namespace {

// All casts share this one buffer, so its hits must be converted before the next cast; this also
// ties casts to one thread.
std::vector<RawRayHit>& Scratch()
{
    static std::vector<RawRayHit> hits;  // reused so casts do not allocate once warm
    return hits;
}

// Normalises the query; false when it cannot hit anything.
bool Prepare(const glm::vec3& direction, float& maxDistance, glm::vec3& dir)
{
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails as well; a zero or infinite direction is
    // refused too.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    dir = direction / len;
    // The clipped length goes back to the caller, because hit fractions are relative to the ray
    // really cast. An infinite length becomes 100000.
    if (!std::isfinite(maxDistance) || maxDistance > Physics::kMaxRayDistance) maxDistance = Physics::kMaxRayDistance;
    return PhysicsWorld::Exists();
}

RaycastHit MakeHit(const RawRayHit& raw, const glm::vec3& origin, const glm::vec3& dir, float maxDistance)
{
    RaycastHit h;
    // Fraction 0.25 on a ray of length 40 gives distance 10; dir must have unit length for the
    // point to match.
    h.distance = raw.fraction * maxDistance;
    h.point = origin + dir * h.distance;
    h.normal = raw.normal;
    h.collider = Ref<Collider>(raw.collider);
    h.layer = raw.collider->gameObject()->layer();
    return h;
}

// A ray that starts inside a convex shape reports it at distance 0; such colliders are skipped.
void DropContaining(std::vector<RawRayHit>& hits)
{
    hits.erase(std::remove_if(hits.begin(), hits.end(), [](const RawRayHit& h) { return h.fraction <= 0.0f; }), hits.end());
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask)
{
    glm::vec3 dir;
    if (!Prepare(direction, maxDistance, dir)) return false;
    auto& hits = Scratch();
    PhysicsWorld::Get().RayAll(origin, dir, maxDistance, layerMask, hits);
    DropContaining(hits);
    if (hits.empty()) return false;
    // On equal fractions min_element keeps the hit that comes first in the buffer.
    auto best = std::min_element(hits.begin(), hits.end(),
                                 [](const RawRayHit& a, const RawRayHit& b) { return a.fraction < b.fraction; });
    hit = MakeHit(*best, origin, dir, maxDistance);
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask)
{
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask);
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                             float maxDistance, uint32_t layerMask)
{
    glm::vec3 dir;
    // An empty buffer returns before any ray is cast.
    if (results.empty() || !Prepare(direction, maxDistance, dir)) return 0;
    auto& hits = Scratch();
    PhysicsWorld::Get().RayAll(origin, dir, maxDistance, layerMask, hits);
    DropContaining(hits);
    size_t n = std::min(hits.size(), results.size());
    if (hits.size() > results.size()) {
        // Keep the nearest ones, then restore the order in which they were found.
        std::nth_element(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(),
                         [](const RawRayHit& a, const RawRayHit& b) {
                             // Equal fractions fall back to the order found, so which hits survive
                             // does not depend on how nth_element partitions. With room for two,
                             // fractions 0.9, 0.2, 0.5 keep 0.2 and 0.5.
                             return a.fraction != b.fraction ? a.fraction < b.fraction : a.order < b.order;
                         });
        std::sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n),
                  [](const RawRayHit& a, const RawRayHit& b) { return a.order < b.order; });
    }
    for (size_t i = 0; i < n; ++i) results[i] = MakeHit(hits[i], origin, dir, maxDistance);
    return static_cast<int>(n);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask)
{
    std::vector<RaycastHit> out;
    glm::vec3 dir;
    // An unusable query gives an empty vector, the same as a ray that strikes nothing.
    if (!Prepare(direction, maxDistance, dir)) return out;
    auto& hits = Scratch();
    PhysicsWorld::Get().RayAll(origin, dir, maxDistance, layerMask, hits);
    DropContaining(hits);
    out.reserve(hits.size());
    for (const auto& h : hits) out.push_back(MakeHit(h, origin, dir, maxDistance));
    return out;
}

void Physics::Simulate(float stepSeconds)
{
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().Step(stepSeconds);
}

void Physics::Install()
{
    static bool installed = false;
    // A second registration would step the world twice per fixed step.
    if (installed) return;
    installed = true;
    Runtime::AddPhaseCallback(Phase::FixedPhysics, [] {
        // The flag is read at every fixed step, so switching auto simulation takes effect without
        // installing again.
        if (PhysicsWorld::sAutoSimulation) Simulate(Time::fixedDeltaTime());
    });
}

glm::vec3 Physics::gravity()
{
    return PhysicsWorld::sGravity;
}

void Physics::SetGravity(const glm::vec3& g)
{
    PhysicsWorld::sGravity = g;
    if (!PhysicsWorld::Exists()) return;
    auto& w = PhysicsWorld::Get();
    w.world().setGravity(PhysicsWorld::ToBt(g));
    // Bullet bodies carry their own gravity, and setting the world's value passes over sleeping
    // ones, so each body is updated here.
    for (Rigidbody* b : w.bodies()) w.ApplyGravity(b);
}

uint64_t Physics::StateHash()
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](const btVector3& v) {
        // Narrowed to float so that the hashed bytes have one width whichever scalar type Bullet
        // is built with. Hashing bytes makes the result exact: even 0.0 and -0.0 differ.
        float f[3] = {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
        unsigned char bytes[sizeof f];
        std::memcpy(bytes, f, sizeof f);
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    // Without a world the result is the bare starting value, the same as for a world with no
    // bodies.
    if (!PhysicsWorld::Exists()) return h;
    auto& w = PhysicsWorld::Get();
    // Picks up transforms moved by code, so the hash covers them before the next step.
    w.Sync();
    for (Rigidbody* b : w.bodies()) {
        const btRigidBody* body = PhysicsWorld::BodyOf(b);
        if (!body) continue;
        const btTransform& x = body->getWorldTransform();
        btQuaternion q = x.getRotation();
        mix(x.getOrigin());
        mix(btVector3(q.x(), q.y(), q.z()));
        // mix takes three components, so the quaternion's w goes in separately, padded with zeros.
        mix(btVector3(q.w(), 0, 0));
        mix(body->getLinearVelocity());
        mix(body->getAngularVelocity());
    }
    return h;
}

int Physics::colliderCount()
{
    return PhysicsWorld::Exists() ? PhysicsWorld::Get().colliderCount() : 0;
}

void Physics::ResetSettings()
{
    // Goes through the setter so that bodies already in a world get the default too.
    SetGravity(glm::vec3(0.0f, -9.81f, 0.0f));
    // All bits set lets each layer collide with every other; an existing world must then refresh
    // the filters it built from the old rows.
    for (uint32_t& row : PhysicsWorld::sLayerCollision) row = 0xFFFFFFFFu;
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().RefreshFilters();
    PhysicsWorld::sAutoSimulation = true;
}

}  // namespace engine
