// The battle camera's moves between path nodes; the aiming half lives in WeaponCameraAim.cpp.
#include "battle/weapon/WeaponCameraControl.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

WeaponCameraControl* WeaponCameraControl::instance()
{
    return inst.Get();
}

void WeaponCameraControl::MoveTo(const glm::vec3& position, const glm::quat& rotation, float totalTime,
                                 std::function<void()> onFinish)
{
    WeaponCameraControl* self = instance();
    if (!self) return;
    // Each call runs its own move; the director never overlaps two.
    self->StartRoutine(self->MoveRoutine(position, rotation, totalTime, std::move(onFinish)));
}

// The pose and callback are taken by value because the routine resumes after the caller's
// references may be gone.
engine::Routine WeaponCameraControl::MoveRoutine(glm::vec3 position, glm::quat rotation, float totalTime,
                                                 std::function<void()> onFinish)
{
    float duration = totalTime;
    if (totalTime < 0.0f) {
        duration = cameraMoveDuration;
        co_await engine::Seconds{cameraMoveDelaySubLevel};
    } else if (totalTime > 0.0f) {
        co_await engine::Seconds{cameraMoveDelay};
    }
    engine::Transform* t = transform();
    // The start pose is read after the delay, so the move begins from wherever the camera stands
    // then; this move does not set isMoving while it waits.
    const glm::vec3 startPos = t->position();
    const glm::quat startRot = t->rotation();
    isMoving = true;
    float elapsed = 0.0f;
    while (true) {
        co_await engine::EndOfFrame{};
        elapsed += engine::Time::deltaTime();
        // A zero duration takes the first branch, so the pose is set at the first frame end with
        // no division by zero. With a duration of 2, 0.5 seconds elapsed gives 0.25.
        const float f = duration <= elapsed ? 1.0f : elapsed / duration;
        t->SetPositionAndRotation(glm::mix(startPos, position, f), glm::slerp(startRot, rotation, f));
        if (f >= 1.0f) break;
    }
    // Cleared before the callback, so onFinish sees the move as over and a move it starts is not
    // unmarked here.
    isMoving = false;
    if (onFinish) onFinish();
}
