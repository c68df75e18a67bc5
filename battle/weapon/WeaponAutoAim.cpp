/*
 * Pulls the aim point towards the nearest living target on the screen. Battle events fill or empty
 * the target list, SelectionLoop picks from it once a second, and Update moves the aim a little
 * each frame towards the pick. Without a pick nothing moves.
 */
#include "battle/weapon/WeaponAutoAim.h"

#include <cmath>
#include <limits>

#include "battle/targets/HitTarget.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Camera.h"

void WeaponAutoAim::Start()
{
    const float d = engine::Screen::dpi();
    mDpi = d == 0.0f ? 96.0f : d;
    ListenToBattle();
    StartRoutine(SelectionLoop());
}

engine::Routine WeaponAutoAim::SelectionLoop()
{
    for (;;) {
        co_await engine::Seconds{1.0f};
        FindTarget();
    }
}

void WeaponAutoAim::GetTarget()
{
    mAllTargets.clear();
    // A snapshot: targets created later are not considered until the next such event.
    for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) mAllTargets.emplace_back(t);
    mHasList = true;
    mAimTarget.Reset();
}

void WeaponAutoAim::ForgetTarget()
{
    mAllTargets.clear();
    mHasList = false;
    mAimTarget.Reset();
}

void WeaponAutoAim::FindTarget()
{
    mAimTarget.Reset();
    engine::Camera* main = engine::Camera::main();
    WeaponCameraControl* cam = WeaponCameraControl::instance();
    if (!mHasList || !main || !cam) return;
    const glm::vec2 c = cam->CenterPoint();
    float best = std::numeric_limits<float>::infinity();
    for (const auto& r : mAllTargets) {
        HitTarget* t = r.Get();
        if (!t || t->dead()) continue;
        const glm::vec3 s = main->WorldToScreenPoint(t->transform()->position());
        const float d = glm::length(glm::vec2(s.x, s.y) - c);
        if (d < best) {  // strictly nearer: the earlier target keeps a tie
            best = d;
            mAimTarget = t;
        }
    }
}

void WeaponAutoAim::Update()
{
    HitTarget* t = mAimTarget.Get();
    engine::Camera* main = engine::Camera::main();
    WeaponCameraControl* cam = WeaponCameraControl::instance();
    if (!t || !main || !cam) return;
    if (!AimAllowed()) return;
    const glm::vec3 s = main->WorldToScreenPoint(t->transform()->position());
    // Taking the target's own depth leaves only the distance on the screen.
    const glm::vec3 a(WeaponCameraControl::centerX, WeaponCameraControl::GetCenterY(), s.z);
    const float dist = glm::length(s - a);
    const float range = magneticRange * mDpi;
    if (dist > std::fabs(range)) return;
    const float ratio = range == 0.0f ? 1.0f : dist / std::fabs(range);
    // Already on the target: a zero vector has no direction to normalise.
    if (ratio == 0.0f) return;
    const glm::vec3 n = glm::normalize(s - a);
    // Half-way out in a 96 pixel range, ratio is 0.5; with speed 1, 0.02 s and 96 dpi the step is
    // 0.96 pixels. The cap at dist prevents overshooting.
    const float step = std::min(dist, ratio * approachSpeed * engine::Time::deltaTime() * mDpi);
    cam->AddAim(std::fabs(n.x) * step * (a.x < s.x ? 1.0f : -1.0f), std::fabs(n.y) * step * (a.y < s.y ? 1.0f : -1.0f));
}
