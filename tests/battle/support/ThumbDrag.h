#pragma once

// A scripted thumb on the battle screen: how far one frame's drag moves the finger to bring the
// gun's aim onto a point in the world.

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/weapon/WeaponCameraControl.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Camera.h"

namespace battle_test {

/// The finger's next position: a thumb-sized drag step (60 px at most) towards the screen point of
/// aim seen by the main camera; the finger stays without an aim or a main camera.
inline glm::vec2 DragStepTowards(const glm::vec2& finger, engine::Transform* aim)
{
    engine::Camera* cam = engine::Camera::main();
    if (!aim || !cam) return finger;
    const glm::vec3 s = cam->WorldToScreenPoint(aim->position());
    const glm::vec2 want = glm::vec2(s.x, s.y) - glm::vec2(WeaponCameraControl::centerX, WeaponCameraControl::GetCenterY());
    // Aim pixels are finger pixels x 96 / dpi.
    glm::vec2 drag = want * (engine::Screen::dpi() / 96.0f);
    const float most = 60.0f;
    if (glm::length(drag) > most) drag *= most / glm::length(drag);
    return finger + drag;
}

}  // namespace battle_test
