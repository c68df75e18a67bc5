#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One ray hit: where, facing which way, how far along the ray, and what was struck.
struct RaycastHit {
    glm::vec3 point{0.0f};
    /// Unit surface normal at the point, in world space.
    glm::vec3 normal{0.0f};
    /// Distance from the ray origin to the point.
    float distance = 0.0f;
    /// The struck collider (null once it is destroyed).
    Ref<Collider> collider;
    /// Layer of the struck collider's object at the time of the cast.
    int layer = 0;

    /// The struck collider's object, nullptr when gone.
    GameObject* gameObject() const;
    /// The struck collider's transform, nullptr when gone.
    Transform* transform() const;
    /// The rigid body the struck collider belongs to, nullptr when none.
    Rigidbody* rigidbody() const;
};

}  // namespace engine
