/*
 * Searches the scene anew on each call for the part to aim at and derives a world point from it.
 * Nothing is kept between calls, so a target's death or model swap shows in the next answer.
 */
#include "battle/targets/LiveTarget.h"

#include "battle/targets/BoxTarget.h"
#include "battle/targets/HitTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <glm/common.hpp>

engine::GameObject* FirstLiveTargetPart()
{
    for (BoxTarget* b : engine::GameObject::FindObjectsOfType<BoxTarget>()) {
        // A target that has not started has not taken its health from the mode yet, so it is
        // passed over.
        if (!b->dead() && b->started() && b->hitTarget) return b->hitTarget.Get();
    }
    for (HitTarget* t : engine::GameObject::FindObjectsOfType<HitTarget>()) {
        if (t->dead() || !t->started()) continue;
        engine::GameObject* part =
            t->brokenTarget && t->brokenTarget->activeSelf() ? t->brokenTarget.Get() : t->hitTarget.Get();
        if (part) return part;
    }
    return nullptr;
}

bool FirstLiveTargetAimPoint(glm::vec3& world)
{
    engine::GameObject* part = FirstLiveTargetPart();
    if (!part) return false;
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (engine::Collider* c : part->GetComponentsInChildren<engine::Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        const engine::Bounds b = c->bounds();
        // The first enabled collider sets the box and later ones widen it: spans 0 to 2 and 1 to 5
        // join to 0 to 5, middle 2.5. With no enabled collider the part's own position serves.
        lo = any ? glm::min(lo, b.center - b.extents) : b.center - b.extents;
        hi = any ? glm::max(hi, b.center + b.extents) : b.center + b.extents;
        any = true;
    }
    world = any ? (lo + hi) * 0.5f : part->transform()->position();
    return true;
}
