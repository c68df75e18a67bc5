// Every shipped view laid out on a 480 x 900 and a 720 x 1280 screen, with the texts the game
// fills at their widest (layout_values.json says where each comes from): no text runs out of its
// box, no wrapped line holds a lone character, no two texts' glyphs cross, no two buttons that can
// show together overlap, a button keeps clear of its panel's edges, a tap on a pop-up's panel away
// from its buttons reaches no click handler (its backdrop closes it only from outside), and a
// window that replaces another under the finger has no button under one of the window it replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/events/PointerHandlers.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/RectMask2D.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/CanvasScaler.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kResources = buildpaths::Source("resources");

json ReadJson(const fs::path& p)
{
    std::ifstream in(p);
    return json::parse(in);
}

/// A box on the canvas (reference units).
struct Box {
    float x0, y0, x1, y1;
    bool Crosses(const Box& o, float slack) const
    {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack && std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
};

/// The candidates of a value source: "lang:Table.column" (the texts of the keys a table's column
/// names), "lang:PREFIX*" (the texts of the keys starting so), "lang:KEY" or a literal where
/// "{big}" stands for the widest big number and "{n}" for the widest whole number of `digits`.
class Values {
public:
    Values()
    {
        const json language = ReadJson(kResources / "Config/CfgLanguage.json");
        for (const auto& [key, row] : language["Dic"].items()) {
            mLanguage[key] = row["Chinese"].get<std::string>();
        }
        mRules = ReadJson(buildpaths::Source("tests/content/layout_values.json"));
    }
    const json& rules() const { return mRules; }

    std::vector<std::string> Candidates(const std::string& source) const
    {
        std::vector<std::string> out;
        if (source.rfind("lang:", 0) != 0) {
            out.push_back(Expand(source));
            return out;
        }
        const std::string what = source.substr(5);
        if (const auto dot = what.find('.'); dot != std::string::npos) {
            const json table = ReadJson(kResources / ("Config/" + what.substr(0, dot) + ".json"));
            for (const auto& [id, row] : table["Dic"].items()) {
                const auto it = mLanguage.find(row[what.substr(dot + 1)].get<std::string>());
                if (it != mLanguage.end()) out.push_back(it->second);
            }
        } else if (what.back() == '*') {
            const std::string prefix = what.substr(0, what.size() - 1);
            for (const auto& [key, text] : mLanguage) {
                if (key.rfind(prefix, 0) == 0) out.push_back(text);
            }
        } else if (const auto it = mLanguage.find(what); it != mLanguage.end()) {
            out.push_back(it->second);
        }
        return out;
    }

private:
    std::string Expand(std::string s) const
    {
        for (const auto& [name, value] : mRules["numbers"].items()) {
            const std::string mark = "{" + name + "}";
            for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark)) {
                s.replace(at, mark.size(), value.get<std::string>());
            }
        }
        return s;
    }
    std::map<std::string, std::string> mLanguage;
    json mRules;
};

engine::TextGenerationSettings SettingsOf(const engine::Text& text)
{
    engine::TextGenerationSettings s;
    s.fontFile = text.font() ? text.font()->file() : engine::Font::Default()->file();
    s.fontSize = text.fontSize();
    s.lineSpacing = text.lineSpacing();
    s.alignment = text.alignment();
    s.horizontalOverflow = text.horizontalOverflow();
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    s.extents = text.rectTransform()->rect();
    return s;
}

/// The node's path under the view's root ("Panel/Row/NameText").
std::string PathOf(const engine::Transform* t, const engine::Transform* root)
{
    std::string path;
    for (; t && t != root; t = t->parent()) path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

class LayoutCheck {
public:
    LayoutCheck(const Values& values, std::string view, engine::GameObject& root, float canvasScale)
        : mValues(values), mView(std::move(view)), mRoot(root.transform()), mScale(canvasScale)
    {
        const json& rules = values.rules();
        if (rules["views"].contains(mView)) mRule = rules["views"][mView];
        for (engine::LoopScrollRect* list : root.GetComponentsInChildren<engine::LoopScrollRect>(true)) {
            if (engine::GameObject* cell = list->cellTemplate.Get()) mCellTemplates.insert(cell);
        }
    }

    void Run(const std::string& screen)
    {
        mScreen = screen;
        std::vector<std::pair<engine::Text*, std::vector<Box>>> glyphs;
        for (engine::Text* text : mRoot->gameObject()->GetComponentsInChildren<engine::Text>(true)) {
            if (Skipped(text->transform())) continue;
            Fill(*text);
            glyphs.emplace_back(text, CheckText(*text));
        }
        for (size_t a = 0; a < glyphs.size(); ++a) {
            for (size_t b = a + 1; b < glyphs.size(); ++b) {
                if (!Together(glyphs[a].first->transform(), glyphs[b].first->transform())) continue;
                if (Crossing(glyphs[a].second, glyphs[b].second)) {
                    Fail("the glyphs of " + Name(glyphs[a].first) + " and " + Name(glyphs[b].first) + " cross");
                }
            }
        }
        // A picture drawn after a text (later in the hierarchy) must not cut into its glyphs; one
        // that covers the whole text is an overlay on purpose (a stamp, a lock, a loading mask).
        std::vector<engine::Graphic*> drawn = mRoot->gameObject()->GetComponentsInChildren<engine::Graphic>(true);
        for (const auto& [text, boxes] : glyphs) {
            const auto at = std::find(drawn.begin(), drawn.end(), static_cast<engine::Graphic*>(text));
            for (auto it = at == drawn.end() ? at : at + 1; it != drawn.end(); ++it) {
                auto* image = dynamic_cast<engine::Image*>(*it);
                if (!image || image->color().a <= 0.0f || Skipped(image->transform())) continue;
                if (!Together(text->transform(), image->transform())) continue;
                const Box box = BoxOf(*image->rectTransform());
                if (box.x1 - box.x0 >= 600.0f) continue;  // a veil or backdrop over the whole view
                if (Crossing(boxes, {box}) && !Covers(box, boxes))
                    Fail(Name(image) + " cuts into the glyphs of " + Name(text));
            }
        }
        // A backdrop that closes the view lies behind every other button, on purpose.
        std::vector<engine::Button*> buttons;
        for (engine::Button* button : mRoot->gameObject()->GetComponentsInChildren<engine::Button>(true)) {
            const Box box = BoxOf(*button->rectTransform());
            if (!Skipped(button->transform()) && box.x1 - box.x0 < 600.0f) buttons.push_back(button);
        }
        for (size_t a = 0; a < buttons.size(); ++a) {
            for (size_t b = a + 1; b < buttons.size(); ++b) {
                if (!Together(buttons[a]->transform(), buttons[b]->transform())) continue;
                if (BoxOf(*buttons[a]->rectTransform()).Crosses(BoxOf(*buttons[b]->rectTransform()), 1.0f)) {
                    Fail("the buttons " + Name(buttons[a]) + " and " + Name(buttons[b]) + " overlap");
                }
            }
        }
        for (engine::Button* button : buttons) CheckMargin(*button);
        CheckPanelTaps();
    }

private:
    /// A button inside a panel stands clear of its edges: each edge at least kMargin inside, or
    /// (a close button on a corner) at least as far over it.
    void CheckMargin(const engine::Button& button) const
    {
        constexpr float kMargin = 8.0f;
        const engine::Image* panel = nullptr;
        for (const engine::Transform* t = button.transform()->parent(); t && t != mRoot->parent() && !panel;
             t = t->parent()) {
            const auto* image = t->gameObject()->GetComponent<engine::Image>();
            if (image && image->color().a > 0.0f && t != mRoot) panel = image;
        }
        if (!panel) return;
        const Box b = BoxOf(*button.rectTransform()), p = BoxOf(*panel->rectTransform());
        if (p.x1 - p.x0 >= 600.0f && p.y1 - p.y0 >= 1000.0f) return;  // a full-screen veil, not a panel
        const float inside[4] = {b.x0 - p.x0, p.x1 - b.x1, b.y0 - p.y0, p.y1 - b.y1};
        const char* edge[4] = {"left", "right", "bottom", "top"};
        for (int i = 0; i < 4; ++i) {
            if (inside[i] > -kMargin + 0.5f && inside[i] < kMargin - 0.5f) {
                Fail(Name(&button) + " is " + std::to_string(static_cast<int>(std::lround(inside[i]))) + " px from the " +
                     edge[i] + " edge of " + Name(panel));
            }
        }
    }

    /// The click handler a tap at p reaches, as the event system finds it: the topmost graphic
    /// that takes ray casts there (the last drawn), then up to the first object with a click
    /// handler. Nothing wakes in these views, so shown and enabled are read from the flags.
    const engine::GameObject* HandlerAt(float x, float y, const engine::GameObject** hitOut = nullptr) const
    {
        const engine::Graphic* hit = nullptr;
        for (engine::Graphic* g : mRoot->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
            if (!g->raycastTarget() || !g->enabled() || !Shown(g->gameObject())) continue;
            if (!engine::CanvasGroup::GroupsBlockRaycasts(g->gameObject())) continue;
            if (!Inside(BoxOf(*g->rectTransform()), x, y)) continue;
            bool clipped = false;
            for (const engine::Transform* t = g->transform(); t && t != mRoot->parent() && !clipped; t = t->parent()) {
                const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
                if (rt && t->gameObject()->GetComponent<engine::RectMask2D>() && !Inside(BoxOf(*rt), x, y)) clipped = true;
            }
            if (!clipped) hit = g;
        }
        if (hitOut) *hitOut = hit ? hit->gameObject() : nullptr;
        for (const engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
            if (ClickHandler(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }
    static bool ClickHandler(const engine::GameObject* go)
    {
        for (const auto& c : go->components()) {
            if (!dynamic_cast<engine::IPointerClickHandler*>(c.get())) continue;
            const auto* b = dynamic_cast<const engine::Behaviour*>(c.get());
            if (!b || b->enabled()) return true;
        }
        return false;
    }
    /// Active itself and every parent up to the view's root.
    bool Shown(const engine::GameObject* go) const
    {
        for (const engine::Transform* t = go->transform(); t && t != mRoot->parent(); t = t->parent()) {
            if (!t->gameObject()->activeSelf()) return false;
        }
        return true;
    }
    static bool Inside(const Box& b, float x, float y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

    /// A pop-up that closes from a full-screen backdrop: every point of its panels that is on none
    /// of its controls reaches no click handler, and a point outside them reaches the backdrop.
    void CheckPanelTaps() const
    {
        const Box screen = BoxOf(*dynamic_cast<engine::RectTransform*>(mRoot));
        const engine::GameObject* backdrop = nullptr;
        std::vector<Box> controls;
        for (engine::RectTransform* rt : mRoot->gameObject()->GetComponentsInChildren<engine::RectTransform>(true)) {
            if (!ClickHandler(rt->gameObject()) || !Shown(rt->gameObject())) continue;
            const Box box = BoxOf(*rt);
            if (box.x1 - box.x0 >= screen.x1 - screen.x0 - 1 && box.y1 - box.y0 >= screen.y1 - screen.y0 - 1) {
                backdrop = rt->gameObject();
            } else {
                controls.push_back(box);
            }
        }
        if (!backdrop) return;
        std::vector<const engine::RectTransform*> panels;
        for (int i = 0; i < mRoot->childCount(); ++i) {
            const engine::Transform* child = mRoot->GetChild(i);
            const auto* image = child->gameObject()->GetComponent<engine::Image>();
            if (!image || !image->raycastTarget() || !child->gameObject()->activeSelf()) continue;
            const auto* rt = dynamic_cast<const engine::RectTransform*>(child);
            const Box box = BoxOf(*rt);
            if (box.x1 - box.x0 < screen.x1 - screen.x0 - 1 || box.y1 - box.y0 < screen.y1 - screen.y0 - 1)
                panels.push_back(rt);
        }
        std::set<std::string> told;
        for (const engine::RectTransform* panel : panels) {
            const Box p = BoxOf(*panel);
            constexpr float kStep = 12.0f;
            for (float y = p.y0 + 3; y < p.y1 - 2; y += kStep) {
                for (float x = p.x0 + 3; x < p.x1 - 2; x += kStep) {
                    if (std::any_of(controls.begin(), controls.end(), [&](const Box& c) { return Inside(c, x, y); }))
                        continue;
                    const engine::GameObject* hit = nullptr;
                    const engine::GameObject* handler = HandlerAt(x, y, &hit);
                    if (!handler) continue;
                    const std::string what = PathOf(hit->transform(), mRoot) + " -> " + PathOf(handler->transform(), mRoot);
                    if (!told.insert(what).second) continue;
                    Fail("a tap at (" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) +
                         ") on \"" + PathOf(hit->transform(), mRoot) + "\" of " + Name(panel) +
                         " goes up to the click handler \"" +
                         (handler == mRoot->gameObject() ? std::string("(the view's root)")
                                                         : PathOf(handler->transform(), mRoot)) +
                         "\"");
                }
            }
        }
        // The backdrop itself still closes: a tap just inside the screen's corner reaches it.
        const float cx = screen.x0 + 12, cy = screen.y0 + 12;
        if (HandlerAt(cx, cy) != backdrop)
            Fail("a tap outside the panel, in the screen's corner, does not reach the backdrop");
    }

    template <class C>
    std::string Name(const C* c) const
    {
        return "\"" + PathOf(c->transform(), mRoot) + "\"";
    }
    void Fail(const std::string& what) const { ADD_FAILURE() << mView << " at " << mScreen << ": " << what; }

    bool Listed(const char* list, const engine::Transform* t) const
    {
        if (!mRule.contains(list)) return false;
        const std::string path = PathOf(t, mRoot);
        for (const auto& entry : mRule[list]) {
            const std::string e = entry.get<std::string>();
            if (path == e || path.rfind(e + "/", 0) == 0) return true;
        }
        return false;
    }
    /// Listed branches and the row templates of lists (copied into the list, checked as parts).
    bool Skipped(const engine::Transform* t) const
    {
        if (Listed("skip", t)) return true;
        for (const engine::Transform* up = t; up && up != mRoot->parent(); up = up->parent()) {
            if (mCellTemplates.count(up->gameObject())) return true;
        }
        return false;
    }

    /// Puts the widest value of the text's source in (the widest as laid out in its own font).
    void Fill(engine::Text& text) const
    {
        if (!mRule.contains("texts")) return;
        const std::string path = PathOf(text.transform(), mRoot);
        for (const auto& [pattern, source] : mRule["texts"].items()) {
            if (path != pattern && !(path.size() > pattern.size() && path.ends_with("/" + pattern))) continue;
            std::string widest;
            float width = -1;
            for (const std::string& candidate : mValues.Candidates(source.get<std::string>())) {
                auto s = SettingsOf(text);
                s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
                const float w = engine::TextGenerator::PreferredSize(candidate, s).x;
                if (w > width) width = w, widest = candidate;
            }
            if (width < 0) Fail("no value for " + path + " from " + source.get<std::string>());
            text.SetText(widest);
            return;
        }
    }

    /// Checks one text; returns its glyph boxes on the canvas.
    std::vector<Box> CheckText(engine::Text& text) const
    {
        engine::TextGenerator gen;
        const auto s = SettingsOf(text);
        gen.Populate(text.text(), s);
        const std::u32string cps = engine::DecodeUtf8(text.text());
        const auto& lines = gen.lines();
        for (size_t i = 0; lines.size() > 1 && i < lines.size(); ++i) {
            const int from = lines[i].startCharIdx;
            const int to = i + 1 < lines.size() ? lines[i + 1].startCharIdx : static_cast<int>(cps.size());
            int shown = 0;
            for (int c = from; c < to; ++c)
                shown += cps[static_cast<size_t>(c)] != ' ' && cps[static_cast<size_t>(c)] != '\n';
            if (shown == 1) Fail(Name(&text) + " leaves one character on a line of \"" + text.text() + "\"");
        }
        const engine::Rect& r = s.extents;
        std::vector<Box> boxes;
        bool out = false;
        for (const engine::GlyphQuad& q : gen.quads()) {
            out = out || q.x0 < r.xMin() - 1 || q.x1 > r.xMax() + 1 || q.y0 < r.yMin() - 1 || q.y1 > r.yMax() + 1;
            boxes.push_back(OnCanvas(*text.rectTransform(), q.x0, q.y0, q.x1, q.y1));
        }
        const Box own = BoxOf(*text.rectTransform());
        const float cx = (own.x0 + own.x1) * 0.5f, cy = (own.y0 + own.y1) * 0.5f;
        const engine::Image* picture = HoldingPicture(text);
        const Box face = picture ? BoxOf(*picture->rectTransform()) : Box{};
        // A text set on a picture (its middle on it: a button's face, a cell, a chip) stays on it;
        // captions placed under an icon are not on it.
        if (picture && !out && cx >= face.x0 && cx <= face.x1 && cy >= face.y0 && cy <= face.y1) {
            for (const Box& g : boxes) {
                if (g.x0 < face.x0 - 1 || g.x1 > face.x1 + 1 || g.y0 < face.y0 - 1 || g.y1 > face.y1 + 1) {
                    Fail(Name(&text) + " runs past the edge of " + Name(picture) + " with \"" + text.text() + "\"");
                    break;
                }
            }
        }
        if (out) {
            Fail(Name(&text) + " runs out of its " + std::to_string(static_cast<int>(r.width)) + " x " +
                 std::to_string(static_cast<int>(r.height)) + " box with \"" + text.text() + "\"");
        }
        return boxes;
    }

    /// The picture a text lies on: the first one above it that shows (a button's face, a cell, a
    /// badge, a panel).
    const engine::Image* HoldingPicture(const engine::Text& text) const
    {
        for (const engine::Transform* t = text.transform()->parent(); t && t != mRoot->parent(); t = t->parent()) {
            const auto* image = t->gameObject()->GetComponent<engine::Image>();
            if (image && image->color().a > 0.0f) return image;
        }
        return nullptr;
    }
    Box OnCanvas(const engine::RectTransform& rt, float x0, float y0, float x1, float y1) const
    {
        const glm::vec3 a = rt.TransformPoint({x0, y0, 0}) / mScale, b = rt.TransformPoint({x1, y1, 0}) / mScale;
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    Box BoxOf(const engine::RectTransform& rt) const
    {
        const engine::Rect r = rt.rect();
        return OnCanvas(rt, r.xMin(), r.yMin(), r.xMax(), r.yMax());
    }
    static bool Covers(const Box& over, const std::vector<Box>& boxes)
    {
        for (const Box& g : boxes) {
            if (g.x0 < over.x0 || g.x1 > over.x1 || g.y0 < over.y0 || g.y1 > over.y1) return false;
        }
        return true;
    }
    static bool Crossing(const std::vector<Box>& a, const std::vector<Box>& b)
    {
        for (const Box& x : a) {
            for (const Box& y : b) {
                if (x.Crosses(y, 1.0f)) return true;
            }
        }
        return false;
    }

    /// Whether two nodes can show at once: not when one holds the other, not when they lie in two
    /// faces of one place (siblings placed at the same point, as a row's alternative button groups
    /// or a button's faces), and not when the view lists their branches as alternatives.
    bool Together(const engine::Transform* a, const engine::Transform* b) const
    {
        std::vector<const engine::Transform*> up;
        for (const engine::Transform* t = a; t; t = t->parent()) up.push_back(t);
        const engine::Transform* common = nullptr;
        for (const engine::Transform* t = b; t && !common; t = t->parent()) {
            if (std::find(up.begin(), up.end(), t) != up.end()) common = t;
        }
        if (common == a || common == b) return false;
        const engine::Transform* aBelow = nullptr;
        for (const engine::Transform* t = a; t != common; t = t->parent()) aBelow = t;
        const engine::Transform* bBelow = nullptr;
        for (const engine::Transform* t = b; t != common; t = t->parent()) bBelow = t;
        if (SamePlace(aBelow, bBelow)) return false;
        if (mRule.contains("apart")) {
            for (const auto& pair : mRule["apart"]) {
                const bool ab = Listed2(pair[0], a) && Listed2(pair[1], b);
                const bool ba = Listed2(pair[0], b) && Listed2(pair[1], a);
                if (ab || ba) return false;
            }
        }
        return true;
    }
    bool Listed2(const json& branch, const engine::Transform* t) const
    {
        const std::string path = PathOf(t, mRoot), e = branch.get<std::string>();
        return path == e || path.rfind(e + "/", 0) == 0;
    }
    static bool SamePlace(const engine::Transform* a, const engine::Transform* b)
    {
        const auto* ra = dynamic_cast<const engine::RectTransform*>(a);
        const auto* rb = dynamic_cast<const engine::RectTransform*>(b);
        if (!ra || !rb) return false;
        return ra->anchoredPosition() == rb->anchoredPosition() && ra->anchorMin() == rb->anchorMin() &&
               ra->anchorMax() == rb->anchorMax();
    }

    const Values& mValues;
    std::string mView, mScreen;
    engine::Transform* mRoot;
    float mScale;
    json mRule = json::object();
    std::set<const engine::GameObject*> mCellTemplates;
};

/// The buttons of a view that a finger can mistake for another view's: all but full-screen ones.
std::vector<std::pair<std::string, Box>> Buttons(engine::GameObject& root, float scale)
{
    std::vector<std::pair<std::string, Box>> out;
    for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(true)) {
        glm::vec3 c[4];
        button->rectTransform()->GetWorldCorners(c);
        const Box box{std::min(c[0].x, c[2].x) / scale, std::min(c[0].y, c[2].y) / scale, std::max(c[0].x, c[2].x) / scale,
                      std::max(c[0].y, c[2].y) / scale};
        if (box.x1 - box.x0 < 600.0f) out.emplace_back(PathOf(button->transform(), root.transform()), box);
    }
    return out;
}

/// Every template under Builds that holds a view or a list row (the ".prefab.json" files).
std::vector<std::string> ShippedViews()
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(kResources / "Builds")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".prefab.json")) continue;
        const std::string rel = fs::relative(entry.path(), kResources).generic_string();
        out.push_back(rel.substr(0, rel.size() - std::string(".prefab.json").size()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ContentLayout, EveryViewKeepsItsTextsInTheirBoxesAndItsButtonsApart)
{
    engine::Runtime::Reset();
    RegisterStartupTypes();
    engine::ResourceFolder::SetRoot(kResources.string());
    engine::Resources::ClearCache();
    const Values values;
    const auto views = ShippedViews();
    ASSERT_GT(views.size(), 40u);
    for (const auto& [width, height] : {std::pair{480, 900}, std::pair{720, 1280}}) {
        engine::Runtime::Reset();
        engine::Screen::SetSize(width, height);
        engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        // The game's rule: the width matched on a screen taller than the design, else the height,
        // so the canvas is never less tall than the design's 1200.
        canvasObject->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight =
            static_cast<float>(height) / width > 1200.0f / 640.0f ? 0.0f : 1.0f;
        engine::Canvas::ForceUpdateCanvases();
        // The views' own code never wakes: the holder stays inactive.
        engine::GameObject* holder = engine::GameObject::Create("Holder", canvasObject->transform());
        holder->AddComponent<engine::RectTransform>()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        holder->SetActive(false);
        const float scale = canvasObject->transform()->lossyScale().x;
        const std::string screen = std::to_string(width) + " x " + std::to_string(height);
        for (const std::string& view : views) {
            SCOPED_TRACE(view);
            auto tpl = engine::Resources::Load<engine::Template>(view);
            ASSERT_TRUE(tpl) << view;
            engine::GameObject* root = engine::Instantiate(*tpl, holder->transform());
            ASSERT_NE(root, nullptr) << view;
            LayoutCheck(values, view, *root, scale).Run(screen);
            engine::Object::DestroyImmediate(root);
        }
        // A pop-up opened over another view keeps its buttons off the buttons below it.
        for (const auto& stack : values.rules()["stacks"]) {
            const std::string below = stack[0].get<std::string>(), above = stack[1].get<std::string>();
            engine::GameObject* under =
                engine::Instantiate(*engine::Resources::Load<engine::Template>(below), holder->transform());
            engine::GameObject* over =
                engine::Instantiate(*engine::Resources::Load<engine::Template>(above), holder->transform());
            ASSERT_TRUE(under && over) << below << " under " << above;
            for (const auto& [upper, a] : Buttons(*over, scale)) {
                for (const auto& [lower, b] : Buttons(*under, scale)) {
                    if (a.Crosses(b, 1.0f)) {
                        ADD_FAILURE() << above << " over " << below << " at " << screen << ": \"" << upper << "\" covers \""
                                      << lower << "\"";
                    }
                }
            }
            engine::Object::DestroyImmediate(over);
            engine::Object::DestroyImmediate(under);
        }
        // A window that opens in the place of another (the failure window when the revive offer
        // ends, the chest over the success window's multiplier, the success window's buttons when
        // the chest goes) has no button where the one before had one: a tap meant for the old
        // button, a moment late, must not press the new one.
        for (const auto& follow : values.rules()["follows"]) {
            const std::string first = follow[0].get<std::string>(), second = follow[1].get<std::string>();
            engine::GameObject* before =
                engine::Instantiate(*engine::Resources::Load<engine::Template>(first), holder->transform());
            engine::GameObject* after =
                engine::Instantiate(*engine::Resources::Load<engine::Template>(second), holder->transform());
            ASSERT_TRUE(before && after) << second << " after " << first;
            for (const auto& [now, a] : Buttons(*after, scale)) {
                for (const auto& [old, b] : Buttons(*before, scale)) {
                    if (a.Crosses(b, 1.0f)) {
                        ADD_FAILURE() << second << " replacing " << first << " at " << screen << ": \"" << now
                                      << "\" lies under \"" << old << "\"";
                    }
                }
            }
            engine::Object::DestroyImmediate(after);
            engine::Object::DestroyImmediate(before);
        }
    }
    engine::Resources::ClearCache();
    engine::Runtime::Reset();
}

}  // namespace
