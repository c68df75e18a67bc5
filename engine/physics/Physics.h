#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

/// The physics world as the game sees it: ray casts, the fixed step, gravity and layer rules.
/// Main thread only. Colliders and rigid bodies join the world while their objects are active
/// and the components enabled; transforms moved by code are picked up before every query and
/// step, and rigid bodies write their poses back after each step.
class Physics {
public:
    /// Every layer.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    /// Used for an infinite ray length.
    static constexpr float kMaxRayDistance = 100000.0f;

    /// The nearest hit along the ray within maxDistance on the masked layers; false when none.
    /// Colliders that contain the origin are not reported.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kMaxRayDistance, uint32_t layerMask = kAllLayers);
    /// True when anything is hit (no hit data).
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kMaxRayDistance,
                        uint32_t layerMask = kAllLayers);
    /// Writes up to results.size() hits into the caller's buffer and returns their number.
    /// Each collider is reported once (its nearest crossing). The hits are NOT sorted by
    /// distance: callers that need the nearest first sort them. When more colliders are struck
    /// than the buffer holds, the nearest ones are kept. Entries past the count are untouched.
    static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                               float maxDistance = kMaxRayDistance, uint32_t layerMask = kAllLayers);
    /// Every hit (one per collider), unsorted.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kMaxRayDistance, uint32_t layerMask = kAllLayers);

    /// Runs one step of the given length now (the fixed step calls this with 0.02 s).
    static void Simulate(float stepSeconds);
    /// Registers the world step in the Runtime's fixed step (once; RegisterPhysicsTypes does it).
    static void Install();

    static glm::vec3 gravity();
    /// Default (0, -9.81, 0).
    static void SetGravity(const glm::vec3& g);

    /// Hash of every rigid body's pose and velocities, in the order the bodies joined the world.
    static uint64_t StateHash();
    /// Colliders and rigid bodies now in the world.
    static int colliderCount();
    /// Back to default gravity, layer rules and auto simulation (tests).
    static void ResetSettings();
};

}  // namespace engine
