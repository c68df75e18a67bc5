#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Template;
class Transform;

/// A new instance of the template as a root of the active scene, or under parent: with
/// worldPositionStays the template's pose is a world pose, else a pose local to parent.
/// nullptr (errors in the log) when the template is bad.
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr, bool worldPositionStays = false);
/// A new instance at a world position and rotation, optionally under parent.
GameObject* Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
/// A clone of a live object with its subtree; references inside it point into the clone.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
/// A clone of a live object at a world position and rotation.
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
