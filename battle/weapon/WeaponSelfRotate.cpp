/*
 * Spins its object by a fixed step per frame, so the turning speed follows the frame rate.
 */
#include "battle/weapon/WeaponSelfRotate.h"

#include <glm/gtc/quaternion.hpp>

void WeaponSelfRotate::Start()
{
    transform()->SetRotation(glm::quat(1, 0, 0, 0));
    transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 230.0f, engine::Space::Self);
}

void WeaponSelfRotate::Update()
{
    transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 0.3f, engine::Space::Self);
}
