#include "battle/targets/LiveTarget.h"

#include "battle/targets/BoxTarget.h"
#include "battle/targets/HitTarget.h"
#include "engine/core/GameObject.h"

engine::GameObject* FirstLiveTargetPart()
{
    for (BoxTarget* b : engine::GameObject::FindObjectsOfType<BoxTarget>()) {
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
