// The hall, and each window the hall's buttons open, at every portrait shape phones come in
// (9:16 to 9:22, the common 1080 x 2340 and 1080 x 2400, and the desktop's tall windows): every
// control a player can tap lies inside the window, no two lie over each other, and a tap on a
// control's middle reaches that control. Controls of a window under another window's full backdrop
// are out of reach on purpose and not checked.

#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/PointerHandlers.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/RectMask2D.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/Slider.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/ViewLayer.h"
#include "tests/support/ScreenBox.h"

namespace {

using gametest::GameWorld;

struct Shape {
    const char* name;
    int width, height;
};
// The design's own shape first, then from the least tall to the tallest.
const Shape kShapes[] = {{"640:1200", 640, 1200},     {"9:16", 720, 1280},         {"480 x 1000", 480, 1000},
                         {"9:19.5", 720, 1560},       {"1080 x 2340", 1080, 2340}, {"9:20", 720, 1600},
                         {"1080 x 2400", 1080, 2400}, {"9:21", 720, 1680},         {"9:22", 720, 1760},
                         {"360 x 900", 360, 900}};

using gametest::Box;
using gametest::OnScreen;

/// Screen pixels per unit of the reference canvas: the width is matched on a screen taller than
/// the design, the height on any other.
float PixelsPerUnit()
{
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    return h / w > 1200.0f / 640.0f ? w / 640.0f : h / 1200.0f;
}

bool CoversScreen(const Box& b)
{
    return b.x0 <= 0.5f && b.y0 <= 0.5f && b.x1 >= engine::Screen::width() - 0.5f && b.y1 >= engine::Screen::height() - 0.5f;
}

/// The object takes pointer events the way the event system hands them out: a component that
/// handles a press, a click or a drag, active and enabled.
bool HandlesPointer(const engine::GameObject* go)
{
    for (const auto& c : go->components()) {
        engine::Component* comp = c.get();
        if (!dynamic_cast<engine::IPointerClickHandler*>(comp) && !dynamic_cast<engine::IPointerDownHandler*>(comp) &&
            !dynamic_cast<engine::IBeginDragHandler*>(comp) && !dynamic_cast<engine::IDragHandler*>(comp))
            continue;
        auto* b = dynamic_cast<engine::Behaviour*>(comp);
        if (!b || b->isActiveAndEnabled()) return true;
    }
    return false;
}

/// The object the event system gives a tap on hit to: the first one upwards handling pointers.
engine::GameObject* TapOwner(engine::GameObject* hit)
{
    for (engine::GameObject* g = hit; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
        if (g->activeInHierarchy() && HandlesPointer(g)) return g;
    return nullptr;
}

/// A picture under t (t's own included) that takes touches and hands them to owner.
bool HasTouchGraphicFor(engine::Transform* t, const engine::GameObject* owner)
{
    engine::GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    if (auto* g = go->GetComponent<engine::Graphic>(); g && g->raycastTarget() && g->isActiveAndEnabled()) {
        if (TapOwner(go) == owner) return true;
    }
    for (int i = 0; i < t->childCount(); ++i)
        if (HasTouchGraphicFor(t->GetChild(i), owner)) return true;
    return false;
}

/// A control a player can use now: it handles pointer events, a button or toggle only while
/// interactable, a picture of its own takes the touches, and no canvas group above it lets
/// touches through it. A bar that only shows a value takes none.
bool IsLiveControl(engine::GameObject* go)
{
    if (!go->activeInHierarchy() || !HandlesPointer(go)) return false;
    if (!engine::CanvasGroup::GroupsBlockRaycasts(go)) return false;
    if (auto* s = go->GetComponent<engine::Selectable>(); s && !s->IsActiveAndInteractable()) return false;
    return HasTouchGraphicFor(go->transform(), go);
}

bool IsUnder(const engine::Transform* t, const engine::Transform* ancestor)
{
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

/// A control, or a picture or text that shows.
struct Item {
    std::string path;
    engine::GameObject* object = nullptr;
    Box box;        // cut by the masks above it
    int order = 0;  // drawing order: later is over earlier
};

/// The graphic draws something: not see-through, not an empty text, under no faded-out group.
bool Shows(const engine::Graphic& g, float groupAlpha)
{
    if (!g.isActiveAndEnabled() || g.color().a * groupAlpha < 0.05f) return false;
    if (auto* text = dynamic_cast<const engine::Text*>(&g)) return !text->text().empty();
    return true;
}

/// A control whose own picture is see-through and who holds nothing that shows: a touch surface
/// (the gun's drag area). What is drawn over it takes the touches there, and nothing of it shows.
bool IsTouchSurface(engine::GameObject* go)
{
    auto* g = go->GetComponent<engine::Graphic>();
    if (!g || g->color().a > 0.0f) return false;
    for (engine::Graphic* inner : go->GetComponentsInChildren<engine::Graphic>())
        if (inner != g && Shows(*inner, 1.0f)) return false;
    return true;
}

struct Screenful {
    std::vector<Item> controls;
    std::vector<Item> shown;    // pictures and texts that show, not over the whole window
    std::vector<int> blockers;  // drawing orders of full-window touch blockers
};

/// Every live control, every picture and text that shows, and every full-window touch blocker
/// under t, in drawing order.
void Collect(engine::Transform* t, const std::string& path, std::vector<Box> masks, float groupAlpha, Screenful& out,
             int& order)
{
    engine::GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    ++order;
    if (auto* group = go->GetComponent<engine::CanvasGroup>())
        groupAlpha = group->ignoreParentGroups ? group->alpha : groupAlpha * group->alpha;
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    if (rt) {
        Box box = OnScreen(*rt);
        for (const Box& m : masks) box = box.Cut(m);
        auto* g = go->GetComponent<engine::Graphic>();
        const bool whole = masks.empty() && CoversScreen(box);
        if (g && g->raycastTarget() && g->isActiveAndEnabled() && engine::CanvasGroup::GroupsBlockRaycasts(go) && whole)
            out.blockers.push_back(order);
        if (g && !whole && !box.Empty() && Shows(*g, groupAlpha)) out.shown.push_back({path, go, box, order});
        if (IsLiveControl(go) && !box.Empty()) out.controls.push_back({path, go, box, order});
        if (auto* m = go->GetComponent<engine::RectMask2D>(); m && m->isActiveAndEnabled()) masks.push_back(OnScreen(*rt));
    }
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        Collect(child, path + "/" + child->gameObject()->name(), masks, groupAlpha, out, order);
    }
}

bool Related(const engine::GameObject* a, const engine::GameObject* b)
{
    return IsUnder(a->transform(), b->transform()) || IsUnder(b->transform(), a->transform());
}

/// Checks the controls on the screen as it is now, each fault one test failure; returns the
/// paths of the controls in reach.
std::vector<std::string> ExpectControlsApart(const std::string& where)
{
    engine::Canvas::ForceUpdateCanvases();
    engine::Canvas::UpdateLayoutAndHits();
    Screenful screen;
    int order = 0;
    for (ViewLayer layer : {ViewLayer::Scene, ViewLayer::Base, ViewLayer::Popup, ViewLayer::Tip, ViewLayer::Net,
                            ViewLayer::Loading, ViewLayer::Compel}) {
        if (engine::RectTransform* root = PanelManager::Instance()->LayerRoot(layer))
            Collect(root, root->gameObject()->name(), {}, 1.0f, screen, order);
    }
    const std::vector<int>& blockers = screen.blockers;
    const float slack = 1.5f * PixelsPerUnit();
    const int topBlocker = blockers.empty() ? 0 : *std::max_element(blockers.begin(), blockers.end());
    std::vector<const Item*> live;
    for (const Item& c : screen.controls) {
        // Under a window's full backdrop, or the backdrop itself: out of reach, or meant to lie
        // behind everything of its window.
        if (c.order < topBlocker || CoversScreen(c.box)) continue;
        live.push_back(&c);
    }
    EXPECT_FALSE(live.empty()) << where << ": no control to check";
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    for (const Item* c : live) {
        if (c->box.x0 < -1.0f || c->box.y0 < -1.0f || c->box.x1 > w + 1.0f || c->box.y1 > h + 1.0f)
            ADD_FAILURE() << where << ": " << c->path << " " << c->box.Text() << " runs out of the " << w << " x " << h
                          << " window";
        const glm::vec2 middle{(c->box.x0 + c->box.x1) / 2, (c->box.y0 + c->box.y1) / 2};
        engine::GameObject* owner = TapOwner(engine::EventSystem::Raycast(middle).gameObject.Get());
        if (!owner ||
            (!IsUnder(owner->transform(), c->object->transform()) && !IsUnder(c->object->transform(), owner->transform())))
            ADD_FAILURE() << where << ": a tap on the middle of " << c->path << " reaches "
                          << (owner ? owner->name() : std::string("nothing"));
    }
    for (size_t a = 0; a < live.size(); ++a) {
        for (size_t b = a + 1; b < live.size(); ++b) {
            const Item &x = *live[a], &y = *live[b];
            // A control and what it holds (a list and its rows) share their place by design; a
            // touch surface lies under what is drawn over it.
            if (Related(x.object, y.object)) continue;
            const Item& under = x.order < y.order ? x : y;
            if (IsTouchSurface(under.object)) continue;
            if (x.box.Crosses(y.box, slack))
                ADD_FAILURE() << where << ": " << x.path << " " << x.box.Text() << " and " << y.path << " " << y.box.Text()
                              << " overlap";
        }
    }
    // Nothing of another part of the screen is drawn over a control that shows: a chip or a tray
    // over a button hides it even where the touches still reach it.
    // An overlay over the whole control (a loading shade with its spinner, a stamp) is meant.
    auto covers = [](const Box& over, const Box& under) {
        return over.x0 <= under.x0 + 0.5f && over.y0 <= under.y0 + 0.5f && over.x1 >= under.x1 - 0.5f &&
               over.y1 >= under.y1 - 0.5f;
    };
    for (const Item* c : live) {
        if (IsTouchSurface(c->object)) continue;
        std::vector<const engine::GameObject*> overlays;
        for (const Item& s : screen.shown) {
            if (s.order <= c->order || Related(s.object, c->object) || !s.box.Crosses(c->box, slack)) continue;
            if (covers(s.box, c->box)) overlays.push_back(s.object);
            const bool inOverlay = std::any_of(overlays.begin(), overlays.end(), [&](const engine::GameObject* o) {
                return IsUnder(s.object->transform(), o->transform());
            });
            if (inOverlay) continue;
            ADD_FAILURE() << where << ": " << s.path << " " << s.box.Text() << " is drawn over " << c->path << " "
                          << c->box.Text();
        }
    }
    std::vector<std::string> paths;
    for (const Item* c : live) paths.push_back(c->path);
    return paths;
}

/// Takes the screen through every shape and checks the controls at each; returns the controls
/// in reach at the last shape.
std::vector<std::string> ExpectApartAtEveryShape(GameWorld& world, const std::string& what)
{
    std::vector<std::string> live;
    for (const Shape& shape : kShapes) {
        engine::Screen::SetSize(shape.width, shape.height);
        world.RunFrames(3);
        live = ExpectControlsApart(what + " at " + shape.name);
    }
    return live;
}

/// A view shows in the pop-up layer.
bool PopUpOpen()
{
    engine::RectTransform* root = PanelManager::Instance()->LayerRoot(ViewLayer::Popup);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->GetChild(i)->gameObject()->activeInHierarchy()) return true;
    return false;
}

/// A fresh player's hall, past the first-run lessons, booted on a tall window.
void BootTall(GameWorld& world)
{
    engine::Screen::SetSize(480, 1000);
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    // The challenge entry open and a few stages played, as a week's player has it.
    gametest::Rec().Stage = 12;
    world.RunFrames(3);
}

TEST(HallShapes, TheHallsControlsKeepApartAndInsideAtEveryShape)
{
    GameWorld world(gametest::WithoutPeer());
    ASSERT_NO_FATAL_FAILURE(BootTall(world));
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        engine::Screen::SetSize(shape.width, shape.height);
        world.RunFrames(3);
        ExpectControlsApart(std::string("the hall at ") + shape.name);
        // The gun's drag area stays over the gun the scene shows, in the band the extra height
        // goes to.
        auto* weapon = dynamic_cast<WeaponBase*>(SceneControl::instance()->currentWeaponBehaviour());
        ASSERT_NE(weapon, nullptr);
        engine::Transform* body = weapon->transform()->Find("Body");
        ASSERT_NE(body, nullptr);
        const glm::vec3 gun = SceneControl::instance()->WeaponCamera()->WorldToScreenPoint(body->position());
        engine::GameObject* area = GameWorld::Find("Hall/GunModelOperate");
        ASSERT_NE(area, nullptr);
        const Box box = OnScreen(*area->GetComponent<engine::RectTransform>());
        EXPECT_TRUE(gun.x > box.x0 && gun.x < box.x1 && gun.y > box.y0 && gun.y < box.y1)
            << "the gun at (" << gun.x << ", " << gun.y << ") is outside its drag area " << box.Text();
    }
}

TEST(HallShapes, TheFlyingSupplyBoxKeepsApartFromTheHallsControls)
{
    // A second start on a record past the lessons: the air drop comes after its interval.
    {
        gametest::WorldOptions options = gametest::WithoutPeer();
        options.dataName = "hall-shapes-supply";
        GameWorld first(options);
        ASSERT_NO_FATAL_FAILURE(BootTall(first));
        first.RunSeconds(2.0);  // the record saved
    }
    gametest::WorldOptions options = gametest::WithoutPeer();
    options.dataName = "hall-shapes-supply";
    GameWorld world(options);
    engine::Screen::SetSize(480, 1000);
    ASSERT_TRUE(world.BootToHall());
    world.host().SetFrameTime(0.1);
    ASSERT_TRUE(world.RunUntil([] { return gametest::Shown("Hall/SupplyFlyBox"); }, 4000, "the air drop"));
    world.host().SetFrameTime(1.0 / 60.0);
    // The pop-ups a second start opens by itself, closed as a player closes them.
    for (int i = 0; i < 5 && PopUpOpen(); ++i) {
        world.host().PressBack();
        world.RunFrames(60);
    }
    ASSERT_FALSE(PopUpOpen()) << gametest::OpenViews();
    ExpectApartAtEveryShape(world, "the hall with the air drop");
}

TEST(HallShapes, EachWindowTheHallOpensKeepsItsControlsApartAndInsideAtEveryShape)
{
    const char* windows[][2] = {{"Hall/SignButton", "the sign-in"},
                                {"Hall/LuckyButton", "the wheel"},
                                {"Hall/RankButton", "the leaderboards"},
                                {"Hall/TaskButton", "the tasks"},
                                {"Hall/ShopButton", "the shop"},
                                {"Hall/TimePropButton", "the timed props"},
                                {"Hall/FreeGoldButton", "the free gold"},
                                {"Hall/SettingButton", "the settings"},
                                {"Hall/DoubleSpeedButton", "the speed-up"},
                                {"Hall/AutoMixButton", "the supply"},
                                {"Hall/ArrowButton", "the drawer"},
                                {"Hall/SwitchGunButton", "the guns"},
                                {"TopPlayerInfo/PlayerBaseView/RolInfoButton", "the player info"}};
    for (const auto& [button, what] : windows) {
        SCOPED_TRACE(what);
        GameWorld world(gametest::WithoutPeer());
        ASSERT_NO_FATAL_FAILURE(BootTall(world));
        ASSERT_TRUE(world.Tap(button));
        world.RunSeconds(2.0);  // the opening animation
        const std::vector<std::string> live = ExpectApartAtEveryShape(world, what);
        // The window is on top: the hall's own controls are under it, out of reach.
        const bool hallInReach =
            std::any_of(live.begin(), live.end(), [](const std::string& p) { return p.starts_with("Base/Hall/"); });
        EXPECT_FALSE(hallInReach) << what << " did not open over the hall";
    }
}

TEST(HallShapes, AProgressBarShowsItsValueAndNoFingerMovesIt)
{
    // The top bar's experience and a task's progress: a press and a drag along the bar, as a
    // thumb resting on it while scrolling gives them, leave the value the game wrote.
    const char* bars[][2] = {{"", "TopPlayerInfo/PlayerBaseView/ExpSlider"},
                             {"Hall/TaskButton", "Task/Panel/DailyScroll/Content/Cell 0/TaskProgress"}};
    for (const auto& [button, path] : bars) {
        SCOPED_TRACE(path);
        GameWorld world(gametest::WithoutPeer());
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
        if (*button) {
            ASSERT_TRUE(world.Tap(button));
            world.RunSeconds(2.0);
        }
        engine::GameObject* bar = GameWorld::Find(path);
        ASSERT_NE(bar, nullptr) << gametest::OpenViews();
        auto* slider = bar->GetComponent<engine::Slider>();
        ASSERT_NE(slider, nullptr);
        const float shown = slider->value();
        const Box box = OnScreen(*bar->GetComponent<engine::RectTransform>());
        const float y = (box.y0 + box.y1) / 2;
        world.host().Drag({box.x0 + 0.9f * (box.x1 - box.x0), y}, {box.x0 + 0.1f * (box.x1 - box.x0), y}, 8);
        world.RunFrames(3);
        EXPECT_FLOAT_EQ(slider->value(), shown) << "moved by the finger";
        world.host().Tap({box.x0 + 0.95f * (box.x1 - box.x0), y});
        world.RunFrames(3);
        EXPECT_FLOAT_EQ(slider->value(), shown) << "moved by a tap";
    }
}

TEST(HallShapes, TheBattleEnteredFromTheHallKeepsItsControlsApartAndInsideAtEveryShape)
{
    GameWorld world(gametest::WithoutPeer());
    ASSERT_NO_FATAL_FAILURE(BootTall(world));
    gametest::Rec().Stage = 2;
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(gametest::ScriptedPlayer::InBattle());
    world.RunSeconds(1.0);
    ExpectApartAtEveryShape(world, "the battle");
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    ASSERT_TRUE(world.RunUntil([] { return gametest::WindowShown("PauseWin"); }, 300, "the pause"));
    world.RunFrames(60);  // game time stands still under the pause
    ExpectApartAtEveryShape(world, "the pause");
    world.host().PressBack();
    ASSERT_TRUE(world.RunUntil([] { return !gametest::WindowShown("PauseWin"); }, 300, "the battle resumed"));

    gametest::ScriptedPlayer player(world);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return gametest::WindowShown("BattleSuccessWin"); }, 300, "the success window"));
    world.RunSeconds(3.0);  // its buttons come in one after another
    ExpectApartAtEveryShape(world, "the success window");
}

}  // namespace
