/*
 * Turns the input layer's pointer events into handler calls on UI objects. Process takes the
 * pending events in order and passes each to Press, Move or Release, which raycast the canvases,
 * update hover and then notify handlers. Press, drag and hover data persist per pointer id between
 * events, in one static State that also holds the selection and the raw handlers. Objects are kept
 * as Ref and resolved again after callbacks, because a handler may destroy them.
 */
#include "engine/ui/events/EventSystem.h"

#include <algorithm>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine {

namespace {

// hovered keeps the last entered chain, innermost object first, so the next event can work out
// which objects were left.
struct PointerState {
    PointerEventData data;
    bool pressed = false;
    std::vector<Ref<GameObject>> hovered;
};

struct State {
    std::map<int, PointerState> pointers;
    int threshold = 10;
    bool enabled = true;
    int activePointer = -1;  // the followed pointer while multi-touch is off
    Ref<GameObject> selected;
    std::vector<Ref<Component>> raw;
};

State& S()
{
    static State s;
    return s;
}

// Lists the object and its ancestors, innermost first; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* go)
{
    std::vector<GameObject*> out;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

// Compares the previous hover chain with the new one and notifies just the difference. Going from
// A/B/C to A/B/D, C gets an exit and D an enter, while A and B hear nothing. Exits run from child
// to parent, enters from parent to child.
void HandleEnterExit(PointerState& ps, GameObject* target)
{
    PointerEventData& d = ps.data;
    // A null target must not return early: if the entered object was destroyed, pointerEnter is
    // null too, yet its surviving ancestors still need their exit.
    if (target == d.pointerEnter() && target) return;
    std::vector<GameObject*> now = Chain(target);
    auto inNow = [&](GameObject* g) { return std::find(now.begin(), now.end(), g) != now.end(); };
    std::vector<Ref<GameObject>> old = ps.hovered;
    for (auto& r : old) {
        GameObject* g = r.Get();
        if (!g || inNow(g)) continue;
        EventSystem::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        GameObject* g = *it;
        bool was = std::any_of(old.begin(), old.end(), [&](const Ref<GameObject>& r) { return r.Get() == g; });
        if (!was) EventSystem::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
    ps.hovered.clear();
    for (GameObject* g : now) ps.hovered.push_back(Ref<GameObject>(g));
    d.SetPointerEnter(target);
}

template <class Fn>
void ForRaw(Fn&& fn)
{
    // Iterates over a copy, so a handler can add or remove raw handlers during the loop. Refs to
    // destroyed components are pruned from the real list afterwards.
    auto targets = S().raw;
    for (auto& r : targets) {
        Component* c = r.Get();
        if (!c) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<IRawPointerHandler*>(c)) fn(*h);
    }
    std::erase_if(S().raw, [](const Ref<Component>& r) { return !r; });
}

void Press(PointerState& ps, const glm::vec2& pos)
{
    PointerEventData& d = ps.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.delta = {0, 0};
    d.pointerCurrentRaycast = EventSystem::Raycast(pos);
    GameObject* hit = d.pointerCurrentRaycast.gameObject.Get();
    HandleEnterExit(ps, hit);
    ps.pressed = true;
    d.eligibleForClick = true;
    d.dragging = false;
    // Set before OnInitializePotentialDrag runs. While it is false, Move starts the drag without
    // checking the distance.
    d.useDragThreshold = true;
    d.used = false;
    d.pressPosition = pos;
    d.pointerPressRaycast = d.pointerCurrentRaycast;

    GameObject* selectable = EventSystem::GetEventHandler<ISelectHandler>(hit);
    // Pressing something with no select handler passes null here, which clears the current
    // selection.
    if (selectable != EventSystem::currentSelectedGameObject()) EventSystem::SetSelectedGameObject(selectable);

    GameObject* pressed =
        EventSystem::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not pointer-down still becomes the pressed object, which
    // Release needs to match the click.
    if (!pressed) pressed = EventSystem::GetEventHandler<IPointerClickHandler>(hit);
    float now = Time::unscaledTime();
    if (pressed && pressed == d.pointerPress() && now - d.clickTime < 0.3f) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.SetPointerPress(pressed);
    d.SetRawPointerPress(hit);
    GameObject* drag = EventSystem::GetEventHandler<IDragHandler>(hit);
    d.SetPointerDrag(drag);
    if (drag)
        EventSystem::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    ForRaw([&](IRawPointerHandler& h) { h.OnRawPointerDown(d); });
}

void Move(PointerState& ps, const glm::vec2& pos)
{
    PointerEventData& d = ps.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerCurrentRaycast = EventSystem::Raycast(pos);
    HandleEnterExit(ps, d.pointerCurrentRaycast.gameObject.Get());
    if (!ps.pressed) return;
    // Raw handlers hear movement from the press onwards, before the drag threshold is checked and
    // even if nothing is draggable.
    if (d.IsPointerMoving()) ForRaw([&](IRawPointerHandler& h) { h.OnRawPointerDrag(d); });
    GameObject* drag = d.pointerDrag();
    if (!drag) return;
    if (!d.dragging) {
        glm::vec2 moved = pos - d.pressPosition;
        float t = static_cast<float>(S().threshold);
        // Compares squared lengths, which avoids a square root. With a threshold of 10, a move of
        // (6, 8) gives 100 and starts the drag, while (6, 7) gives 85 and does not.
        if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= t * t) {
            d.dragging = true;
            d.eligibleForClick = false;  // a drag cancels the click
            EventSystem::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
    }
    if (!d.dragging) return;
    // When the drag belongs to another object, such as a parent of the pressed one, the pressed
    // object gets its pointer-up now and is forgotten, so Release does not send it a second one.
    if (d.pointerPress() && d.pointerPress() != d.pointerDrag()) {
        GameObject* p = d.pointerPress();
        EventSystem::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.SetPointerPress(nullptr);
        d.SetRawPointerPress(nullptr);
    }
    if (GameObject* dg = d.pointerDrag()) EventSystem::Execute<IDragHandler>(dg, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Ends a press in a fixed order: pointer-up, click, drop, end drag, then raw handlers once the
// press state is cleared. With allowClick false the click and drop are skipped, but pointer-up and
// end drag still run.
void Release(PointerState& ps, const glm::vec2& pos, bool allowClick)
{
    PointerEventData& d = ps.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerCurrentRaycast = EventSystem::Raycast(pos);
    GameObject* hit = d.pointerCurrentRaycast.gameObject.Get();
    if (!ps.pressed) {
        HandleEnterExit(ps, hit);
        return;
    }
    ps.pressed = false;
    GameObject* pressed = d.pointerPress();
    if (pressed) EventSystem::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickHandler = EventSystem::GetEventHandler<IPointerClickHandler>(hit);
    pressed = d.pointerPress();  // resolve again: the up handler may have destroyed it
    // A click needs the release to resolve to the same handler that was pressed, and no drag to
    // have begun in between.
    if (allowClick && pressed && pressed == clickHandler && d.eligibleForClick)
        EventSystem::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) {
        if (allowClick) EventSystem::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(d); });
        if (GameObject* dg = d.pointerDrag())
            EventSystem::Execute<IEndDragHandler>(dg, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    d.eligibleForClick = false;
    d.SetPointerPress(nullptr);
    d.SetRawPointerPress(nullptr);
    d.SetPointerDrag(nullptr);
    ForRaw([&](IRawPointerHandler& h) { h.OnRawPointerUp(d); });
    if (Input::touchSupported()) HandleEnterExit(ps, nullptr);  // a lifted finger hovers nothing
    else HandleEnterExit(ps, hit);
}

}  // namespace

void EventSystem::SetPixelDragThreshold(int px)
{
    // Negative values become 0, which lets the first move after a press start a drag.
    S().threshold = px < 0 ? 0 : px;
}
void EventSystem::SetEnabled(bool on)
{
    S().enabled = on;
}
bool EventSystem::enabled()
{
    return S().enabled;
}

RaycastResult EventSystem::Raycast(const glm::vec2& screen)
{
    RaycastResult r;
    r.screenPosition = screen;
    auto canvases = Canvas::rootCanvases();
    // Walks the root canvases from last to first and stops at the first hit. On a miss the result
    // has no object but still carries the screen position.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Graphic* g = (*it)->RaycastTop(screen)) {
            r.gameObject = Ref<GameObject>(g->gameObject());
            r.depth = g->depth();
            return r;
        }
    }
    return r;
}

GameObject* EventSystem::currentSelectedGameObject()
{
    return S().selected.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* go)
{
    GameObject* old = S().selected.Get();
    if (old == go) return;
    // Stored before OnDeselect runs, so that handler already sees the new selection. It is read
    // again below because OnDeselect may change or destroy it.
    S().selected = Ref<GameObject>(go);
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (GameObject* now = S().selected.Get()) Execute<ISelectHandler>(now, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::AddRawPointerHandler(Component* c)
{
    if (!c || !dynamic_cast<IRawPointerHandler*>(c)) return;
    for (auto& r : S().raw)
        if (r.Get() == c) return;
    S().raw.push_back(Ref<Component>(c));
}

void EventSystem::RemoveRawPointerHandler(Component* c)
{
    std::erase_if(S().raw, [c](const Ref<Component>& r) { return !r || r.Get() == c; });
}

// Drops all state without calling any handler. The values here repeat the defaults in State and
// must stay equal to them.
void EventSystem::Reset()
{
    State& s = S();
    s.pointers.clear();
    s.activePointer = -1;
    s.selected.Reset();
    s.raw.clear();
    s.threshold = 10;
    s.enabled = true;
}

void EventSystem::Process()
{
    const auto& events = Input::pointerEvents();
    if (events.empty() || !S().enabled) return;
    // Layout and hit data are refreshed once, before the first raycast of the batch.
    Canvas::UpdateLayoutAndHits();
    const std::vector<PointerEvent> batch = events;  // handlers may feed new input
    for (const PointerEvent& e : batch) {
        State& s = S();
        int id = e.pointerId;
        if (!Input::multiTouchEnabled()) {
            // With multi-touch off, if finger 0 goes down first, events from finger 1 are skipped
            // until finger 0 lifts and activePointer returns to -1.
            if (s.activePointer >= 0 && s.activePointer != id) continue;  // a second finger is ignored
            if (e.kind == PointerEvent::Kind::Down) s.activePointer = id;
        }
        PointerState& ps = s.pointers[id];
        ps.data.pointerId = id;
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            // A second Down without an Up first closes the old press at its last position, with no
            // click or drop.
            if (ps.pressed) Release(ps, ps.data.position, false);
            Press(ps, e.position);
            break;
        case PointerEvent::Kind::Move: Move(ps, e.position); break;
        case PointerEvent::Kind::Up:
            // An Up at a new position is handled as a move first, so a drag can still begin or
            // advance. Pressing a draggable at (0, 0) and lifting at (20, 0) therefore drags
            // instead of clicking at the default threshold.
            if (ps.data.position != e.position) Move(ps, e.position);
            Release(ps, e.position, true);
            if (S().activePointer == id) S().activePointer = -1;
            break;
        }
    }
}

}  // namespace engine
