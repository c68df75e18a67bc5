/*
 * Drives simulated touches through the event system and checks who receives them and in what
 * order. The table test builds a fresh scene for each case, plays its steps and compares one
 * shared text log with the expected string. The other tests cover button listeners that change the
 * list or destroy the button during a click, and raw handlers that get touches regardless of what
 * covers the screen.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/RectMask2D.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// Records the events it receives, by object name.
struct Recorder : Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    // Shared by all recorders, so the order of events across different objects is kept too. It
    // outlives a scene and has to be cleared for each new one.
    static std::string log;
    // Each entry ends in a space, for example "B:down ", which is why the expected strings end in
    // one as well.
    void Add(const char* what) { log += gameObject()->name() + ":" + what + " "; }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
};
std::string Recorder::log;

struct Raw : Behaviour, IRawPointerHandler {
    glm::vec2 moved{0};
    int downs = 0;
    void OnRawPointerDown(const PointerEventData&) override { ++downs; }
    // Summing the deltas gives the total travel, however many drag events it was split into.
    void OnRawPointerDrag(const PointerEventData& e) override { moved += e.delta; }
};

// Two overlapping targets A (below) and B (on top) with recorders, B's child "Bkid" without a handler,
// a group "G" with a target, a masked target "M" that sticks out of its mask.
struct PointerScene {
    UiWorld w;
    RectTransform *a, *b, *g, *m;
    PointerScene()
    {
        a = UiWorld::Rect(w.root(), "A", 0, 0, 200, 200);
        a->gameObject()->AddComponent<Image>();
        a->gameObject()->AddComponent<Recorder>();
        // A spans x -100 to 100 and B spans 0 to 100, so a touch at x 60 is over both while one at
        // -80 is over A alone.
        b = UiWorld::Rect(w.root(), "B", 50, 0, 100, 100);
        b->gameObject()->AddComponent<Image>();
        b->gameObject()->AddComponent<Recorder>();
        UiWorld::Rect(b, "Bkid", 0, 0, 20, 20)->gameObject()->AddComponent<Image>();
        g = UiWorld::Rect(w.root(), "G", 0, 300, 100, 100);
        g->gameObject()->AddComponent<Image>();
        g->gameObject()->AddComponent<Recorder>();
        g->gameObject()->AddComponent<CanvasGroup>();
        RectTransform* mask = UiWorld::Rect(w.root(), "Mask", 0, -300, 100, 100);
        mask->gameObject()->AddComponent<RectMask2D>();
        // M spans x -150 to 150 but its mask only -50 to 50, so x 40 hits and x 120 misses
        // although it lies within M.
        m = UiWorld::Rect(mask, "M", 0, 0, 300, 100);
        m->gameObject()->AddComponent<Image>();
        m->gameObject()->AddComponent<Recorder>();
        Recorder::log.clear();
    }
};

}  // namespace

TEST(UiPointer, DispatchTable)
{
    struct Step {
        // 'd' presses and 'm' moves; any other letter releases.
        char kind;
        float x, y;
    };
    struct Case {
        const char* name;
        // Runs after the scene is built and before the first step; null leaves the scene as it is.
        std::function<void(PointerScene&)> setup;
        std::vector<Step> steps;
        const char* expect;
    };
    // The whole log is compared, so a missing, extra or reordered event fails a case. A move from
    // (60, 0) to (65, 3), about 5.8 units, still counts as a tap, while 15 units to x 75 starts a
    // drag. A release at a new place first counts as a move, which is why going from 60 to -80
    // logs begin and drag before up.
    const std::vector<Case> cases = {
        {"tap on the topmost wins", nullptr, {{'d', 60, 0}, {'u', 60, 0}}, "B:down B:up B:click "},
        {"tap where only the lower one is", nullptr, {{'d', -80, 0}, {'u', -80, 0}}, "A:down A:up A:click "},
        {"a child without handlers passes to its parent", nullptr, {{'d', 50, 0}, {'u', 50, 0}}, "B:down B:up B:click "},
        {"release elsewhere: the move is a drag, up goes to the pressed object, no click",
         nullptr,
         {{'d', 60, 0}, {'u', -80, 0}},
         "B:down B:begin B:drag B:up B:end "},
        {"no drag (high threshold), released on another object: up to the pressed one, no click",
         [](PointerScene&) { EventSystem::SetPixelDragThreshold(1000); },
         {{'d', -80, 0}, {'u', 60, 0}},
         "A:down A:up "},
        {"small move under the threshold still clicks",
         nullptr,
         {{'d', 60, 0}, {'m', 65, 3}, {'u', 65, 3}},
         "B:down B:up B:click "},
        {"a drag past the threshold: drag events and no click",
         nullptr,
         {{'d', 60, 0}, {'m', 75, 0}, {'m', 80, 0}, {'u', 80, 0}},
         "B:down B:begin B:drag B:drag B:up B:end "},
        {"group not blocking: the touch goes through to nothing",
         [](PointerScene& s) { s.g->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = false; },
         {{'d', 0, 300}, {'u', 0, 300}},
         ""},
        {"group not interactable still takes the touch",
         [](PointerScene& s) { s.g->gameObject()->GetComponent<CanvasGroup>()->interactable = false; },
         {{'d', 0, 300}, {'u', 0, 300}},
         "G:down G:up G:click "},
        {"raycastTarget off lets the lower one take it",
         [](PointerScene& s) {
             s.b->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
             // Bkid has its own image, spanning x 40 to 60, and passes touches up to B, so it must
             // be switched off too or B could still be pressed through it.
             s.b->Find("Bkid")->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
         },
         {{'d', 60, 0}, {'u', 60, 0}},
         "A:down A:up A:click "},
        {"inside the mask hits", nullptr, {{'d', 40, -300}, {'u', 40, -300}}, "M:down M:up M:click "},
        {"outside the mask misses the part that sticks out", nullptr, {{'d', 120, -300}, {'u', 120, -300}}, ""},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps flags changed by one setup, and the log, from reaching
        // the next.
        PointerScene s;
        if (c.setup) c.setup(s);
        for (const Step& st : c.steps) {
            glm::vec2 p = s.w.Screen(st.x, st.y);
            if (st.kind == 'd') UiWorld::Down(p);
            else if (st.kind == 'm') UiWorld::Move(p);
            else UiWorld::Up(p);
        }
        EXPECT_EQ(Recorder::log, c.expect) << c.name;
    }
}

TEST(UiPointer, ButtonListenersAndInteractable)
{
    UiWorld w;
    RectTransform* rt = UiWorld::Rect(w.root(), "Btn", 0, 0, 100, 100);
    rt->gameObject()->AddComponent<Image>();
    auto* btn = rt->gameObject()->AddComponent<Button>();
    int a = 0, b = 0;
    // Declared before the listener is added because the lambda captures it by reference and reads
    // the id only when the click comes.
    ListenerId idA = 0;
    idA = btn->onClick.AddListener([&] {
        ++a;
        btn->onClick.RemoveListener(idA);
    });  // removes itself
    btn->onClick.AddListener([&] { ++b; });
    glm::vec2 p = w.Screen(0, 0);
    UiWorld::Down(p);
    UiWorld::Up(p);
    UiWorld::Down(p);
    UiWorld::Up(p);
    EXPECT_EQ(a, 1);
    // The second listener has to run on both clicks, including the first, when the one ahead of it
    // removes itself in the middle of the call.
    EXPECT_EQ(b, 2);
    btn->SetInteractable(false);
    UiWorld::Down(p);
    UiWorld::Up(p);
    EXPECT_EQ(b, 2);
    // The button's own flag is restored first, so that only the group's flag can block the next
    // click.
    btn->SetInteractable(true);
    rt->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    UiWorld::Down(p);
    UiWorld::Up(p);
    EXPECT_EQ(b, 2);
    // A listener that destroys the button at once: the rest of the list still runs safely.
    rt->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
    // Drops the listener that counts b, leaving just the two added below.
    btn->onClick.RemoveAllListeners();
    int after = 0;
    // This runs first, so the button is already gone when the next listener is called. From here
    // on neither btn nor rt may be used, and the last check looks the object up by name.
    btn->onClick.AddListener([&] { Object::DestroyImmediate(rt->gameObject()); });
    // Touches only a local of the test, so it stays valid after the button is destroyed.
    btn->onClick.AddListener([&] { ++after; });
    UiWorld::Down(p);
    UiWorld::Up(p);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(GameObject::Find("Btn"), nullptr);
}

TEST(UiPointer, RawHandlersIgnoreBlockersAndSecondFingerIgnored)
{
    UiWorld w;
    RectTransform* cover = UiWorld::Rect(w.root(), "Cover", 0, 0, 640, 1200);
    cover->gameObject()->AddComponent<Image>();
    // Created outside the canvas and without an image, so it can't be hit by position; it gets
    // touches only because it is registered below.
    GameObject* aim = GameObject::Create("Aim");
    auto* raw = aim->AddComponent<Raw>();
    EventSystem::AddRawPointerHandler(raw);
    Input::SetMultiTouchEnabled(false);
    UiWorld::Down({100, 100});
    Input::PushPointerEvent({PointerEvent::Kind::Down, 1, {300, 300}});  // a second finger
    // The event was pushed straight into the input, so a frame is run to have it handled while the
    // first finger is still down.
    UiWorld::Frame();
    UiWorld::Move({110, 95});
    UiWorld::Up({110, 95});
    // A second finger that got through would make this 2.
    EXPECT_EQ(raw->downs, 1);
    // From (100, 100) to (110, 95) is (10, -5); the release at the same point adds nothing.
    EXPECT_EQ(raw->moved, glm::vec2(10, -5));
}
