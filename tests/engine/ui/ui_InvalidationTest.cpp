// Canvases keep layout, draw lists and canvas-space vertices between frames and redo only what a
// change touched. Each case changes something the way game code does, then checks the kept result
// against a build from scratch and against the expected picture.
#include <functional>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/batch/CanvasBatcher.h"
#include "engine/render/batch/GlyphAtlas.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/widgets/Mask.h"
#include "engine/ui/text/Outline.h"
#include "engine/ui/widgets/RawImage.h"
#include "engine/gfx/Texture2D.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"

using namespace uitest;

namespace {

void Frames(int n)
{
    for (int i = 0; i < n; ++i) UiWorld::Frame();
}

Image* AddImage(Transform* parent, const std::string& name, float x, float y, float w, float h, Color c = Color::white())
{
    RectTransform* rt = UiWorld::Rect(parent, name, x, y, w, h);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetColor(c);
    return img;
}

struct Snapshot {
    std::vector<std::string> items;  // graphic name per draw item
    std::vector<UIVertex> vertices;  // in item order
    std::vector<std::string> hits;
    std::vector<glm::vec2> hitCorners;
    std::vector<float> clips;  // per item, then per hit: clipped, x, y, width, height
};

void AddClip(std::vector<float>& out, bool clipped, const Rect& r)
{
    out.push_back(clipped ? 1.0f : 0.0f);
    if (clipped) out.insert(out.end(), {r.x, r.y, r.width, r.height});
}

Snapshot Take(const Canvas* canvas)
{
    Snapshot s;
    const CanvasDrawList& dl = canvas->drawList();
    for (const DrawItem& item : dl.items) {
        Graphic* g = item.graphic.Get();
        s.items.push_back(g ? g->gameObject()->name() : "<gone>");
        for (uint32_t i = 0; i < item.indexCount; ++i)
            s.vertices.push_back(dl.vertices.at(dl.indices.at(item.firstIndex + i)));
        AddClip(s.clips, item.clipped, item.clipRect);
    }
    for (const auto& h : canvas->hitEntries()) {
        Graphic* g = h.graphic.Get();
        s.hits.push_back(g ? g->gameObject()->name() : "<gone>");
        for (const auto& c : h.corners) s.hitCorners.push_back(c);
        AddClip(s.clips, h.clipped, h.clip);
    }
    return s;
}

// The kept lists equal what a build from nothing gives.
void ExpectMatchesFreshBuild(Canvas* canvas)
{
    Canvas::ForceUpdateCanvases();
    Snapshot kept = Take(canvas);
    Canvas::InvalidateAll();
    Canvas::ForceUpdateCanvases();
    Snapshot fresh = Take(canvas);
    EXPECT_EQ(kept.items, fresh.items);
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    for (size_t i = 0; i < kept.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept.vertices[i].position, fresh.vertices[i].position);
        EXPECT_EQ(kept.vertices[i].color.a, fresh.vertices[i].color.a);
        EXPECT_EQ(kept.vertices[i].color.r, fresh.vertices[i].color.r);
    }
    EXPECT_EQ(kept.hits, fresh.hits);
    EXPECT_EQ(kept.hitCorners, fresh.hitCorners);
    EXPECT_EQ(kept.clips, fresh.clips);
}

// Canvas-space x of the first vertex drawn for a graphic (NaN when it is not drawn).
float DrawnMinX(const Canvas* canvas, const Graphic* g)
{
    const CanvasDrawList& dl = canvas->drawList();
    for (const DrawItem& item : dl.items)
        if (item.graphic.Get() == g) {
            float x = 1e30f;
            for (uint32_t i = 0; i < item.vertexCount; ++i) x = std::min(x, dl.vertices[item.firstVertex + i].position.x);
            return x;
        }
    return std::nanf("");
}

// The centre of a graphic's ray-cast quad in canvas space (NaN when it has none).
glm::vec2 HitCentre(const Canvas* canvas, const Graphic* g)
{
    for (const auto& h : canvas->hitEntries())
        if (h.graphic.Get() == g) return (h.corners[0] + h.corners[2]) * 0.5f;
    return glm::vec2(std::nanf(""));
}

uint8_t DrawnAlpha(const Canvas* canvas, const Graphic* g)
{
    const CanvasDrawList& dl = canvas->drawList();
    for (const DrawItem& item : dl.items)
        if (item.graphic.Get() == g) return dl.vertices[item.firstVertex].color.a;
    return 0;
}

}  // namespace

TEST(UiInvalidation, NothingChangedMeansNoLayoutAndNoRebuild)
{
    UiWorld w;
    RectTransform* list = UiWorld::Rect(w.root(), "List", 0, 0, 300, 600);
    list->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    for (int i = 0; i < 5; ++i) AddImage(list, "row" + std::to_string(i), 0, 0, 300, 40);
    Frames(2);
    const uint64_t rebuilds = Canvas::rebuildCount(), passes = Canvas::layoutPassCount();
    Frames(3);
    UiWorld::Down(w.Screen(-200, 500));  // a press on nothing changes nothing
    UiWorld::Up(w.Screen(-200, 500));
    EXPECT_EQ(Canvas::rebuildCount(), rebuilds);
    EXPECT_EQ(Canvas::layoutPassCount(), passes);

    // A public layout setting is noticed without any call.
    list->GetComponent<VerticalLayoutGroup>()->spacing = 10;
    UiWorld::Frame();
    EXPECT_GT(Canvas::layoutPassCount(), passes);
    auto* row1 = list->GetChild(1)->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(row1->anchoredPosition().y, -(40 + 10 + 20));
    ExpectMatchesFreshBuild(w.canvas);

    // A text no layout reads, a colour, a size nobody lays out: drawn again, not laid out.
    RectTransform* freeRect = UiWorld::Rect(w.root(), "Free", 0, 300, 200, 40);
    auto* label = freeRect->gameObject()->AddComponent<Text>();
    Frames(2);
    const uint64_t passesBefore = Canvas::layoutPassCount(), rebuildsBefore = Canvas::rebuildCount();
    label->SetText("12:00");
    row1->GetComponent<Image>()->SetColor(Color(0, 0, 1, 1));
    freeRect->SetSizeDelta({220, 40});
    UiWorld::Frame();
    EXPECT_EQ(Canvas::layoutPassCount(), passesBefore);
    EXPECT_GT(Canvas::rebuildCount(), rebuildsBefore);
    ExpectMatchesFreshBuild(w.canvas);
}

TEST(UiInvalidation, TweenedChildOfALayoutGroupIsPutBackByTheGroup)
{
    UiWorld w;
    RectTransform* list = UiWorld::Rect(w.root(), "List", 0, 0, 300, 600);
    list->gameObject()->AddComponent<VerticalLayoutGroup>();
    Image* a = AddImage(list, "a", 0, 0, 300, 40);
    Image* b = AddImage(list, "b", 0, 0, 300, 40);
    Frames(2);
    auto* brt = b->GetComponent<RectTransform>();
    const glm::vec2 placed = brt->anchoredPosition();
    Tweens::LocalMove(brt, brt->localPosition() + glm::vec3(120, 0, 0), 0.2f);
    Frames(5);
    // The group owns its children's places: the drawn picture keeps b in its slot.
    EXPECT_EQ(brt->anchoredPosition(), placed);
    EXPECT_FLOAT_EQ(DrawnMinX(w.canvas, b), DrawnMinX(w.canvas, a));
    ExpectMatchesFreshBuild(w.canvas);

    // A tween on a free (not laid out) object moves its drawn vertices every frame.
    Image* free = AddImage(w.root(), "free", 0, 0, 50, 50);
    Frames(1);
    float x0 = DrawnMinX(w.canvas, free);
    Tweens::LocalMove(free->transform(), free->transform()->localPosition() + glm::vec3(100, 0, 0), 0.5f);
    Frames(3);
    float x1 = DrawnMinX(w.canvas, free);
    Frames(3);
    float x2 = DrawnMinX(w.canvas, free);
    EXPECT_GT(x1, x0);
    EXPECT_GT(x2, x1);
    ExpectMatchesFreshBuild(w.canvas);
}

TEST(UiInvalidation, CanvasGroupAlphaFromAClipAndFromAFieldReachesTheVertices)
{
    UiWorld w;
    RectTransform* panel = UiWorld::Rect(w.root(), "Panel", 0, 0, 200, 200);
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Image* inner = AddImage(panel, "inner", 0, 0, 50, 50);
    Image* outside = AddImage(w.root(), "outside", 150, 0, 50, 50);
    std::string error;
    auto controller = AnimatorController::FromText(R"({
      "layers": [{"defaultState": "Open", "states": [
        {"name": "Open", "clip": {"name": "fade", "loop": false, "length": 1.0,
           "curves": [{"path": "", "type": "CanvasGroup", "property": "alpha",
                       "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}}]}]
    })",
                                                   error);
    ASSERT_TRUE(controller) << error;
    panel->gameObject()->AddComponent<Animator>()->SetController(controller);
    Frames(1);
    uint8_t previous = DrawnAlpha(w.canvas, inner);
    for (int i = 0; i < 5; ++i) {
        Frames(6);
        uint8_t now = DrawnAlpha(w.canvas, inner);
        EXPECT_GT(now, previous);
        EXPECT_NEAR(now, std::lround(255 * group->alpha), 1);
        previous = now;
    }
    EXPECT_EQ(DrawnAlpha(w.canvas, outside), 255);
    ExpectMatchesFreshBuild(w.canvas);

    Object::Destroy(panel->GetComponent<Animator>());
    Frames(1);
    group->alpha = 0.5f;  // a plain field write
    UiWorld::Frame();
    EXPECT_EQ(DrawnAlpha(w.canvas, inner), 128);
    ExpectMatchesFreshBuild(w.canvas);
}

TEST(UiInvalidation, ReparentingAndSiblingOrderRedrawInTheNewPlace)
{
    UiWorld w;
    RectTransform* dim = UiWorld::Rect(w.root(), "Dim", -100, 0, 200, 200);
    dim->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* bright = UiWorld::Rect(w.root(), "Bright", 100, 0, 200, 200);
    Image* back = AddImage(bright, "back", 0, 0, 100, 100);
    Image* moving = AddImage(dim, "moving", 0, 0, 40, 40);
    Frames(1);
    EXPECT_EQ(DrawnAlpha(w.canvas, moving), 128);
    float xBefore = DrawnMinX(w.canvas, moving);

    moving->transform()->SetParent(bright, false);
    UiWorld::Frame();
    EXPECT_EQ(DrawnAlpha(w.canvas, moving), 255);
    EXPECT_FLOAT_EQ(DrawnMinX(w.canvas, moving), xBefore + 200);
    EXPECT_EQ(Take(w.canvas).items, (std::vector<std::string>{"back", "moving"}));
    ExpectMatchesFreshBuild(w.canvas);

    // Sibling order is draw order, and the topmost takes the touch.
    moving->transform()->SetAsFirstSibling();
    UiWorld::Frame();
    EXPECT_EQ(Take(w.canvas).items, (std::vector<std::string>{"moving", "back"}));
    EXPECT_EQ(w.canvas->RaycastTop(w.Screen(100, 0)), back);
    ExpectMatchesFreshBuild(w.canvas);

    // Created and destroyed in the middle of a frame.
    GameObject::Create("empty", bright);
    Image* late = AddImage(bright, "late", 0, 0, 10, 10);
    Object::Destroy(back->gameObject());  // gone at the end of this frame, undrawn from the next
    Frames(2);
    EXPECT_EQ(Take(w.canvas).items, (std::vector<std::string>{"moving", "late"}));
    ExpectMatchesFreshBuild(w.canvas);
    (void)late;
}

TEST(UiInvalidation, DeactivatedElementLosesItsHitsAndPicture)
{
    UiWorld w;
    Image* under = AddImage(w.root(), "under", 0, 0, 200, 200);
    RectTransform* holder = UiWorld::Rect(w.root(), "holder", 0, 0, 100, 100);  // no components of its own
    Image* top = AddImage(holder, "top", 0, 0, 100, 100);
    top->gameObject()->AddComponent<Button>();
    Frames(1);
    const glm::vec2 centre = w.Screen(0, 0);
    EXPECT_EQ(w.canvas->RaycastTop(centre), top);

    holder->gameObject()->SetActive(false);
    UiWorld::Frame();
    EXPECT_EQ(w.canvas->RaycastTop(centre), under);
    EXPECT_EQ(Take(w.canvas).items, (std::vector<std::string>{"under"}));
    ExpectMatchesFreshBuild(w.canvas);

    holder->gameObject()->SetActive(true);
    UiWorld::Frame();
    EXPECT_EQ(w.canvas->RaycastTop(centre), top);
    top->SetEnabled(false);
    UiWorld::Frame();
    EXPECT_EQ(w.canvas->RaycastTop(centre), under);
    top->SetRaycastTarget(true);
    top->SetEnabled(true);
    top->SetRaycastTarget(false);
    UiWorld::Frame();
    EXPECT_EQ(w.canvas->RaycastTop(centre), under);
    ExpectMatchesFreshBuild(w.canvas);
}

TEST(UiInvalidation, TextChangeResizesItsFitterAndMovesTheRow)
{
    UiWorld w;
    RectTransform* row = UiWorld::Rect(w.root(), "Row", 0, 0, 600, 60);
    row->gameObject()->AddComponent<HorizontalLayoutGroup>()->spacing = 5;
    RectTransform* label = UiWorld::Rect(row, "Label", 0, 0, 10, 40);
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->SetText("Hi");
    label->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Image* icon = AddImage(row, "Icon", 0, 0, 40, 40);
    Frames(2);
    const float narrow = label->rect().width;
    const float iconX = DrawnMinX(w.canvas, icon);
    EXPECT_NEAR(narrow, text->preferredWidth(), 1e-3);

    text->SetText("A much longer label");
    UiWorld::Frame();
    EXPECT_GT(label->rect().width, narrow);
    EXPECT_NEAR(label->rect().width, text->preferredWidth(), 1e-3);
    EXPECT_NEAR(DrawnMinX(w.canvas, icon), iconX + (label->rect().width - narrow), 1e-3);
    ExpectMatchesFreshBuild(w.canvas);
}

TEST(UiInvalidation, MaskAndScrolledContentClipAndMove)
{
    UiWorld w;
    RectTransform* viewport = UiWorld::Rect(w.root(), "Viewport", 0, 0, 100, 100);
    auto* mask = viewport->gameObject()->AddComponent<Mask>();
    viewport->gameObject()->AddComponent<Image>();
    RectTransform* content = UiWorld::Rect(viewport, "Content", 0, 0, 100, 400);
    Image* cell = AddImage(content, "cell", 0, 150, 100, 50);
    Frames(1);
    EXPECT_EQ(Take(w.canvas).items, (std::vector<std::string>{"Viewport", "cell"}));
    EXPECT_EQ(w.canvas->RaycastTop(w.Screen(0, 160)), nullptr);  // clipped away, outside the viewport

    content->SetAnchoredPosition({0, -150});  // scroll the cell into view
    UiWorld::Frame();
    EXPECT_EQ(w.canvas->RaycastTop(w.Screen(0, 0)), cell);
    ExpectMatchesFreshBuild(w.canvas);

    mask->showMaskGraphic = false;
    UiWorld::Frame();
    EXPECT_EQ(Take(w.canvas).items, (std::vector<std::string>{"cell"}));
    ExpectMatchesFreshBuild(w.canvas);
}

TEST(UiInvalidation, KeptBatchesEqualAFreshBatchingAndFollowChanges)
{
    UiWorld w;
    Image* a = AddImage(w.root(), "a", 0, 0, 50, 50, Color(1, 0, 0, 1));
    AddImage(w.root(), "b", 60, 0, 50, 50);
    UiWorld::Frame();
    GlyphAtlas atlas(256);
    auto expectSame = [&] {
        const CanvasDrawList& dl = w.canvas->drawList();
        SpriteList kept, fresh;
        CanvasBatcher::BuildKept(dl, atlas, kept);
        CanvasBatcher::Build(dl, atlas, fresh);
        ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
        for (size_t i = 0; i < kept.vertices.size(); ++i) {
            EXPECT_EQ(kept.vertices[i].position, fresh.vertices[i].position);
            EXPECT_EQ(kept.vertices[i].color.g, fresh.vertices[i].color.g);
        }
        EXPECT_EQ(kept.indices, fresh.indices);
        EXPECT_EQ(kept.batches.size(), fresh.batches.size());
    };
    const uint64_t misses = CanvasBatcher::keptMisses();
    for (int i = 0; i < 4; ++i) expectSame();
    EXPECT_EQ(CanvasBatcher::keptMisses(), misses + 2);  // kept from the second sighting on

    a->SetColor(Color(0, 1, 0, 1));
    UiWorld::Frame();
    expectSame();
    EXPECT_EQ(CanvasBatcher::keptMisses(), misses + 3);
}

namespace {

// Four vertices that are not its rectangle's corners: an inset quad.
class InsetQuad : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper& vh) override
    {
        Rect r = rectTransform()->rect();
        Color32 c = VertexColor();
        UIVertex q[4] = {{{r.xMin() + 2, r.yMin() + 2, 0}, c, {0, 0}},
                         {{r.xMin() + 2, r.yMax() - 2, 0}, c, {0, 1}},
                         {{r.xMax() - 2, r.yMax() - 2, 0}, c, {1, 1}},
                         {{r.xMax() - 2, r.yMin() + 2, 0}, c, {1, 0}}};
        vh.AddUIVertexQuad(q);
    }
};

// A panel that moves as a whole, with most kinds of content under it: a laid-out list with a
// button, a text, a mesh that is not its rectangle (an outline), a rotated and scaled child under
// an empty holder, a quad inside its rectangle, optionally a mask with scrolled content; beside it a static image and a
// second holder things are moved into and out of.
struct MovingPanel {
    UiWorld w;
    RectTransform* panel;
    RectTransform* list;
    Image* rows[3];
    Text* label;
    RectTransform* holder;
    Image* deep;
    RectTransform* other;
    Image* target;
    Image* cell = nullptr;

    explicit MovingPanel(bool mask)
    {
        AddImage(w.root(), "Back", 0, 0, 600, 1000, Color(0.2f, 0.2f, 0.2f, 1));
        panel = UiWorld::Rect(w.root(), "Panel", -50, 100, 300, 500);
        panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
        list = UiWorld::Rect(panel, "List", 0, 100, 280, 200);
        list->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 4;
        for (int i = 0; i < 3; ++i) rows[i] = AddImage(list, "row" + std::to_string(i), 0, 0, 280, 40, Color(1, 0, 0, 1));
        rows[1]->gameObject()->AddComponent<Button>();
        RectTransform* labelRect = UiWorld::Rect(panel, "Label", 0, -20, 200, 40);
        label = labelRect->gameObject()->AddComponent<Text>();
        label->SetText("Score 10");
        Image* framed = AddImage(panel, "Framed", 0, -80, 60, 60, Color(0, 1, 0, 1));
        framed->gameObject()->AddComponent<Outline>();
        UiWorld::Rect(panel, "Inset", -60, -80, 40, 40)->gameObject()->AddComponent<InsetQuad>();
        holder = UiWorld::Rect(panel, "Holder", 50, -150, 10, 10);
        deep = AddImage(holder, "Deep", 0, 0, 40, 20);
        deep->transform()->SetLocalEulerAngles({0, 0, 30});
        deep->transform()->SetLocalScale({1.5f, 1.5f, 1});
        if (mask) {
            RectTransform* viewport = UiWorld::Rect(panel, "Viewport", 0, -220, 100, 60);
            viewport->gameObject()->AddComponent<Mask>();
            viewport->gameObject()->AddComponent<Image>();
            RectTransform* content = UiWorld::Rect(viewport, "Content", 0, 0, 100, 300);
            cell = AddImage(content, "cell", 0, 20, 100, 50);
        }
        other = UiWorld::Rect(w.root(), "Other", 150, -300, 100, 100);
        target = AddImage(other, "target", 0, 0, 30, 30);
        Frames(2);
    }
    void Move(const glm::vec3& by) { panel->SetLocalPosition(panel->localPosition() + by); }
};

}  // namespace

// Moving a subtree remaps its graphics without a walk; whatever else changes in the same frame,
// and whatever was remapped before, the kept lists equal a build from nothing.
TEST(UiInvalidation, MovedSubtreeMatchesAFreshBuildWhateverElseChanged)
{
    struct Case {
        const char* name;
        std::function<void(MovingPanel&)> change;  // in the frame the panel moves
        std::function<void(MovingPanel&)> undo;    // in a later frame it moves
    };
    const Case cases[] = {
        {"only the move", [](MovingPanel&) {}, [](MovingPanel&) {}},
        {"a laid-out child resized",
         [](MovingPanel& s) {
             s.rows[0]->GetComponent<RectTransform>()->SetSizeDelta({280, 70});
         },
         [](MovingPanel& s) { s.list->GetComponent<VerticalLayoutGroup>()->spacing = 10; }},
        {"the list's own size",
         [](MovingPanel& s) {
             s.list->SetSizeDelta({200, 260});
         },
         [](MovingPanel& s) {
             s.list->SetSizeDelta({280, 200});
         }},
        {"a text", [](MovingPanel& s) { s.label->SetText("Score 1000"); }, [](MovingPanel& s) { s.label->SetText("10"); }},
        {"a colour and a tint", [](MovingPanel& s) { s.rows[2]->SetColor(Color(0, 0, 1, 1)); },
         [](MovingPanel& s) { s.rows[1]->SetTintColor(Color(0.5f, 0.5f, 0.5f, 1)); }},
        {"the group's alpha", [](MovingPanel& s) { s.panel->GetComponent<CanvasGroup>()->alpha = 1.0f; },
         [](MovingPanel& s) { s.panel->GetComponent<CanvasGroup>()->alpha = 0.25f; }},
        {"a child turned and moved on its own",
         [](MovingPanel& s) {
             s.deep->transform()->SetLocalEulerAngles({0, 0, -45});
         },
         [](MovingPanel& s) {
             s.holder->SetAnchoredPosition({-60, -140});
         }},
        {"a graphic moved out and one moved in", [](MovingPanel& s) { s.deep->transform()->SetParent(s.other, false); },
         [](MovingPanel& s) { s.target->transform()->SetParent(s.holder, true); }},
        {"a subtree switched off, then on", [](MovingPanel& s) { s.holder->gameObject()->SetActive(false); },
         [](MovingPanel& s) { s.holder->gameObject()->SetActive(true); }},
        {"a graphic disabled, then enabled", [](MovingPanel& s) { s.rows[1]->SetEnabled(false); },
         [](MovingPanel& s) { s.rows[1]->SetEnabled(true); }},
        {"a plain transform holding an image",
         [](MovingPanel& s) {
             GameObject* plain = GameObject::Create("plain", s.panel);
             AddImage(plain->transform(), "underPlain", 0, 0, 20, 20);
         },
         [](MovingPanel& s) {
             s.panel->Find("plain/underPlain")->GetComponent<RectTransform>()->SetAnchoredPosition({9, 9});
         }},
        {"a graphic destroyed, one created", [](MovingPanel& s) { Object::Destroy(s.rows[0]->gameObject()); },
         [](MovingPanel& s) { AddImage(s.holder, "late", 0, 0, 8, 8); }},
        {"a sibling before it grew",
         [](MovingPanel& s) { AddImage(s.w.root(), "first", 0, 0, 5, 5)->transform()->SetAsFirstSibling(); },
         [](MovingPanel& s) { AddImage(s.list, "row3", 0, 0, 280, 40); }},
    };
    for (bool mask : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mask ? ", with a mask" : ""));
            MovingPanel s(mask);
            ExpectMatchesFreshBuild(s.w.canvas);
            // A remap first, so the change lands on remapped lists.
            const float x0 = DrawnMinX(s.w.canvas, s.rows[2]);
            const uint64_t remaps = Canvas::remapCount(), version = s.w.canvas->drawList().version;
            s.Move({7, 0, 0});
            UiWorld::Frame();
            EXPECT_GT(Canvas::remapCount(), remaps);
            EXPECT_NE(s.w.canvas->drawList().version, version);  // renderers must not keep the old list
            EXPECT_FLOAT_EQ(DrawnMinX(s.w.canvas, s.rows[2]), x0 + 7);

            s.Move({-3, 11, 0});
            c.change(s);
            UiWorld::Frame();
            ExpectMatchesFreshBuild(s.w.canvas);

            // A change that stays inside, then moves of the whole.
            c.undo(s);
            UiWorld::Frame();
            s.Move({5, 5, 0});
            UiWorld::Frame();
            ExpectMatchesFreshBuild(s.w.canvas);
            s.panel->SetLocalEulerAngles({0, 0, 10});
            s.panel->SetLocalScale({0.9f, 0.9f, 1});
            UiWorld::Frame();
            s.Move({-20, 0, 0});
            UiWorld::Frame();
            ExpectMatchesFreshBuild(s.w.canvas);
        }
}

// A subtree that keeps moving maps later moves from the local poses it read once; a pose that
// changes below it, in a frame it moves or one it rests, is read again.
TEST(UiInvalidation, KeptPosesFollowEveryChangeBelowAMovingSubtree)
{
    struct Case {
        const char* name;
        std::function<void(MovingPanel&)> change;
    };
    const Case cases[] = {
        {"a row nudged",
         [](MovingPanel& s) {
             s.rows[0]->transform()->SetLocalPosition({3, -2, 0});
         }},
        {"a holder moved in z",
         [](MovingPanel& s) { s.holder->SetLocalPosition(s.holder->localPosition() + glm::vec3(0, 0, 5)); }},
        {"a turned child set straight",
         [](MovingPanel& s) {
             s.deep->transform()->SetLocalEulerAngles({0, 0, 0});
             s.deep->transform()->SetLocalScale({1, 1, 1});
         }},
        {"a straight child turned",
         [](MovingPanel& s) {
             s.rows[2]->transform()->SetLocalEulerAngles({0, 0, 15});
         }},
        {"a zero that turned negative",
         [](MovingPanel& s) {
             s.holder->SetLocalPosition({50, -150, -0.0f});
         }},
        {"a child reparented keeping its world pose",
         [](MovingPanel& s) { s.target->transform()->SetParent(s.holder, true); }},
    };
    for (bool moveWithIt : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (moveWithIt ? ", in a frame it moves" : ", in a frame it rests"));
            MovingPanel s(false);
            for (int i = 0; i < 3; ++i) {  // the poses read once, then kept
                s.Move({2, 1, 0});
                UiWorld::Frame();
            }
            if (moveWithIt) s.Move({-4, 0, 0});
            c.change(s);
            UiWorld::Frame();
            for (int i = 0; i < 2; ++i) {
                s.Move({1, -3, 0});
                UiWorld::Frame();
            }
            ExpectMatchesFreshBuild(s.w.canvas);
        }
}

// A remapped button takes the touch at its new place, a remapped cell under a mask that did not
// move keeps its clip, and a moved mask's content is clipped where the mask now is.
TEST(UiInvalidation, RemappedGraphicsAreHitWhereTheyAreDrawn)
{
    MovingPanel s(true);
    const glm::vec2 button = HitCentre(s.w.canvas, s.rows[1]);
    ASSERT_EQ(s.w.canvas->RaycastTop(s.w.Screen(button.x, button.y)), s.rows[1]);
    for (int i = 1; i <= 3; ++i) {
        s.Move({100, 0, 0});
        UiWorld::Frame();
        EXPECT_EQ(s.w.canvas->RaycastTop(s.w.Screen(button.x + 100.0f * i, button.y)), s.rows[1]);
    }
    EXPECT_NE(s.w.canvas->RaycastTop(s.w.Screen(button.x, button.y)), s.rows[1]);

    // The cell shows through the viewport; its content scrolled under the still mask, then the
    // mask moved with the panel.
    const glm::vec2 cell = HitCentre(s.w.canvas, s.cell);
    EXPECT_EQ(s.w.canvas->RaycastTop(s.w.Screen(cell.x, cell.y)), s.cell);
    RectTransform* content = s.cell->transform()->parent()->GetComponent<RectTransform>();
    content->SetAnchoredPosition({0, 60});  // the cell leaves the viewport upwards
    UiWorld::Frame();
    const glm::vec2 gone = HitCentre(s.w.canvas, s.cell);
    EXPECT_NE(s.w.canvas->RaycastTop(s.w.Screen(gone.x, gone.y)), s.cell);
    ExpectMatchesFreshBuild(s.w.canvas);
    content->SetAnchoredPosition({0, 0});
    s.Move({0, -30, 0});
    UiWorld::Frame();
    const glm::vec2 back = HitCentre(s.w.canvas, s.cell);
    EXPECT_EQ(back, cell + glm::vec2(0, -30));
    EXPECT_EQ(s.w.canvas->RaycastTop(s.w.Screen(back.x, back.y)), s.cell);
    ExpectMatchesFreshBuild(s.w.canvas);
}

namespace {

// The batcher's kept output for the canvas equals a batching from nothing, to the last field.
void ExpectKeptBatchesExact(const CanvasDrawList& dl, GlyphAtlas& atlas)
{
    SpriteList kept, fresh;
    CanvasBatcher::BuildKept(dl, atlas, kept);
    CanvasBatcher::Build(dl, atlas, fresh);
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    for (size_t i = 0; i < kept.vertices.size(); ++i) {
        const SpriteVertex &a = kept.vertices[i], &b = fresh.vertices[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.clip, b.clip);
        EXPECT_EQ(a.uv, b.uv);
        EXPECT_TRUE(a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a);
    }
    EXPECT_EQ(kept.indices, fresh.indices);
    ASSERT_EQ(kept.batches.size(), fresh.batches.size());
    for (size_t i = 0; i < kept.batches.size(); ++i) {
        const SpriteBatch &a = kept.batches[i], &b = fresh.batches[i];
        SCOPED_TRACE("batch " + std::to_string(i));
        EXPECT_EQ(a.firstIndex, b.firstIndex);
        EXPECT_EQ(a.indexCount, b.indexCount);
        EXPECT_EQ(a.texture, b.texture);
        EXPECT_EQ(a.shader, b.shader);
        EXPECT_EQ(a.softDot, b.softDot);
        EXPECT_EQ(a.clipped, b.clipped);
        EXPECT_TRUE(a.clipRect == b.clipRect);
    }
}

}  // namespace

// A canvas that only moved gets the batches it had with the positions rewritten; whatever else
// changes in a frame it moves, the batches equal a batching from nothing.
TEST(UiInvalidation, MovedOnlyListReusesItsBatchesExactly)
{
    struct Case {
        const char* name;
        std::function<void(MovingPanel&)> change;  // in a frame the panel moves
    };
    auto swapped = std::make_shared<Texture2D>(8, 8);
    const Case cases[] = {
        {"only the move", [](MovingPanel&) {}},
        {"a colour", [](MovingPanel& s) { s.rows[1]->SetColor(Color(0, 0, 1, 1)); }},
        {"a text", [](MovingPanel& s) { s.label->SetText("Score 99999"); }},
        {"a clip",
         [](MovingPanel& s) {
             if (Transform* v = s.panel->Find("Viewport")) v->GetComponent<RectTransform>()->SetSizeDelta({90, 40});
         }},
        {"an item added", [](MovingPanel& s) { AddImage(s.holder, "late", 0, 0, 8, 8, Color(0, 1, 1, 1)); }},
        {"an item removed", [](MovingPanel& s) { Object::Destroy(s.rows[0]->gameObject()); }},
        {"a texture swapped",
         [&swapped](MovingPanel& s) { s.panel->Find("Picture")->GetComponent<RawImage>()->SetTexture(swapped); }},
        {"moved onto another graphic",
         [](MovingPanel& s) {
             s.Move({120, -320, 0});
         }},  // the picture over the target
    };
    for (bool mask : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mask ? ", with a mask" : ""));
            CanvasBatcher::ClearFileCache();
            MovingPanel s(mask);
            auto* picture = UiWorld::Rect(s.panel, "Picture", 80, -80, 40, 40)->gameObject()->AddComponent<RawImage>();
            picture->SetTexture(std::make_shared<Texture2D>(4, 4));
            UiWorld::Frame();
            GlyphAtlas atlas(256);
            auto movedFrame = [&](const glm::vec3& by) {
                s.Move(by);
                UiWorld::Frame();
                ExpectKeptBatchesExact(s.w.canvas->drawList(), atlas);
            };
            ExpectKeptBatchesExact(s.w.canvas->drawList(), atlas);
            movedFrame({4, 0, 0});
            uint64_t moves = CanvasBatcher::keptMoves();
            movedFrame({0, -6, 0});
            // A mask inside the panel moves its clip: the canvas then reports more than a move.
            if (!mask) {
                EXPECT_EQ(CanvasBatcher::keptMoves(), moves + 1);
            }

            c.change(s);
            movedFrame({3, 2, 0});
            // Moves reuse the batches again once the changed list has been seen twice (a destroyed
            // object goes at the end of its frame).
            movedFrame({-1, 0, 0});
            movedFrame({0, 1, 0});
            moves = CanvasBatcher::keptMoves();
            movedFrame({-2, 5, 0});
            if (!mask) {
                EXPECT_EQ(CanvasBatcher::keptMoves(), moves + 1);
            }
            // Unchanged: the kept batches as they are.
            UiWorld::Frame();
            ExpectKeptBatchesExact(s.w.canvas->drawList(), atlas);
        }
}
