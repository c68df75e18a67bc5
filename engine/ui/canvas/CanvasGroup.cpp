/*
 * Tells whether an object may be used or hit, by walking from it up through its parents and
 * combining one flag of the enabled groups met. The first refusal ends the walk; with no group the
 * answer is yes.
 */
#include "engine/ui/canvas/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
template <class Fn>
void WalkGroups(const GameObject* go, Fn&& fn)
{
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            if (!fn(*g)) return;
            // Stops only after this object's components, so another group beside this one still
            // counts.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go)
{
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        ok = ok && g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* go)
{
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        ok = ok && g.blocksRaycasts;
        return ok;
    });
    return ok;
}

}  // namespace engine
