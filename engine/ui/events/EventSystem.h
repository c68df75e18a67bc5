#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/events/PointerHandlers.h"

namespace engine {

class Graphic;

/// Turns the host's pointer events into UI events, once per frame in the input phase.
///
/// Each pointer event ray-casts once to the topmost ray-cast target (highest sorting order
/// canvas first; canvas groups' blocksRaycasts and masks respected). A press goes up from the hit
/// object to the first down handler (or click handler) and is captured: the release goes to that
/// object. Moving past the drag threshold from the press point turns into begin-drag, drag and
/// end-drag on the first drag handler above the hit, and cancels the click. A click is sent only
/// when the release lands on the pressed object and no drag began. Enter and exit follow the
/// object under the pointer. With multi-touch off only one pointer is followed at a time.
/// Raw pointer handlers get every press, drag step and release whatever the UI says.
class EventSystem {
public:
    /// Handles this frame's pointer events (called by the UI module's input-phase callback).
    static void Process();
    static void SetPixelDragThreshold(int px);
    /// Switches pointer handling off (events are dropped) or on.
    static void SetEnabled(bool on);
    static bool enabled();

    /// The topmost ray-cast target under a screen point (layout as of the last UI update).
    static RaycastResult Raycast(const glm::vec2& screen);

    static GameObject* currentSelectedGameObject();
    /// Moves the selection (deselect and select handlers run).
    static void SetSelectedGameObject(GameObject* go);

    /// Registers a component implementing IRawPointerHandler; it stays until removed or destroyed.
    static void AddRawPointerHandler(Component* c);
    static void RemoveRawPointerHandler(Component* c);

    /// Forgets every pointer, the selection and the raw handlers (tests).
    static void Reset();

    /// The first object from go upwards with an active component implementing I.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go)
    {
        for (GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
            if (HasHandler<I>(g)) return g;
        return nullptr;
    }
    /// Calls fn on every active component of go implementing I; true when there was one.
    template <class I, class Fn>
    static bool Execute(GameObject* go, Fn&& fn)
    {
        if (!go) return false;
        std::vector<Ref<Component>> targets;
        for (const auto& c : go->components())
            if (IsHandler<I>(c.get())) targets.push_back(Ref<Component>(c.get()));
        for (auto& r : targets) {
            Component* c = r.Get();
            if (!c || !IsHandler<I>(c)) continue;  // destroyed or disabled by an earlier handler
            fn(*dynamic_cast<I*>(c));
        }
        return !targets.empty();
    }
    /// Execute on the first handler from go upwards; returns that object.
    template <class I, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn)
    {
        GameObject* h = GetEventHandler<I>(go);
        if (h) Execute<I>(h, fn);
        return h;
    }

private:
    template <class I>
    static bool IsHandler(Component* c)
    {
        if (!dynamic_cast<I*>(c)) return false;
        auto* b = dynamic_cast<Behaviour*>(c);
        return !b || b->isActiveAndEnabled();
    }
    template <class I>
    static bool HasHandler(GameObject* g)
    {
        if (!g->activeInHierarchy()) return false;
        for (const auto& c : g->components())
            if (IsHandler<I>(c.get())) return true;
        return false;
    }
};

}  // namespace engine
