#pragma once

// A shot cast the way the gun casts one, for tests that need kills the gun cannot make at will
// (several in one physics step): one ray from the main camera through an object, "OnHit" to every
// struck object nearest first up to the first live one, so obstacles in the way still block.

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/targets/FailGameTarget.h"
#include "battle/targets/HitTarget.h"
#include "battle/targets/ObstacleTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/ui/canvas/Camera.h"

namespace battle_test {

/// True when the object belongs to a target, obstacle or fail target still standing.
inline bool LivePart(engine::GameObject* go)
{
    for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        engine::GameObject* o = t->gameObject();
        if (auto* h = o->GetComponent<HitTarget>()) return !h->dead();
        if (auto* b = o->GetComponent<ObstacleTarget>()) return !b->dead();
        if (o->GetComponent<FailGameTarget>()) return true;
    }
    return false;
}

/// One ray through aim with the given damage; false without a main camera or aim.
inline bool ShootThrough(engine::GameObject* aim, float damage)
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !aim) return false;
    const glm::vec3 origin = camera->transform()->position();
    const glm::vec3 dir = glm::normalize(aim->transform()->position() - origin);
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(origin, dir, 200.0f, engine::LayerMask::GetMask({"HitTarget"}));
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < hits.size() && i < 10; ++i) {
        engine::GameObject* go = hits[i].gameObject();
        if (!go) continue;
        const bool stops = LivePart(go);
        go->SendMessageUpwards("OnHit", {damage, hits[i].point});
        if (stops) break;
    }
    return true;
}

/// The visible part of every live target that has taken its health.
inline std::vector<engine::GameObject*> LiveTargetParts()
{
    std::vector<engine::GameObject*> out;
    for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) {
        if (t->dead() || !t->started()) continue;
        engine::GameObject* part =
            t->brokenTarget && t->brokenTarget->activeSelf() ? t->brokenTarget.Get() : t->hitTarget.Get();
        if (part) out.push_back(part);
    }
    return out;
}

}  // namespace battle_test
