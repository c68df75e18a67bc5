// The window framework: controller states, view creation, registry and layer geometry.

#include "app_WindowFixture.h"

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/services/EventName.h"
#include "framework/ui/PlainBhvr.h"
#include "hall/screen/HallWin.h"

#include <gtest/gtest.h>

using apptest::ProbeWin;
using apptest::StateOf;
using apptest::WindowWorld;

namespace {

enum class Action { Show, Hide, OnlyHide };

const char* ActionName(Action a)
{
    return a == Action::Show ? "Show" : a == Action::Hide ? "Hide" : "OnlyHide";
}

/// Drives a window with an animated view into a state.
void DriveTo(ProbeWin& w, const std::string& state)
{
    // Expects a window that is still Unbound and walks the states in order, leaving at the one
    // asked for. A name that matches none of the five comparisons ends up as Hidden.
    if (state == "Unbound") {
        return;
    }
    // Only starts the load. The view arrives in a later frame, so returning right after this
    // leaves the window in Loading.
    w.Show();
    if (state == "Loading") {
        return;
    }
    WindowWorld::UntilBound(w);
    if (state == "Opening") {
        return;
    }
    w.mUIRes()->OnOpenAniComplete();  // the end-of-"Open" animation event
    if (state == "Open") {
        return;
    }
    if (state == "Closing") {
        w.Hide();
        return;
    }
    // Hidden
    w.OnlyHide();
    // OnlyHide leaves the window Closing with its view still bound; ending the animation by hand
    // makes it inactive, which StateOf reports as Hidden.
    w.mUIRes()->OnCloseAniComplete();
}

// The flag is taken by pointer because a Show from Unbound runs its callback frames later, so it
// must outlive the load. The other two actions leave it untouched.
void Do(ProbeWin& w, Action a, bool* called)
{
    switch (a) {
    case Action::Show: w.Show([called](UIWindow*) { *called = true; }); break;
    case Action::Hide: w.Hide(); break;
    case Action::OnlyHide: w.OnlyHide(); break;
    }
}

// One cell of the state table: the state DriveTo sets up, the call made there, and the state
// expected at two moments.
struct StateRow {
    const char* from;
    Action action;
    const char* to;       // right after the call
    const char* settled;  // after the load arrives and the running animation ends
    bool callbackRuns;    // the Show callback (Show rows only)
};

}  // namespace

// Covers six states times three actions, 18 rows, each in a world of its own so that no view,
// listener or pending load carries over. Animations end only when the test sends their end event,
// which lets it look at Opening and Closing for as long as it needs.
TEST(AppWindowStates, TableOfShowHideOnlyHideInEveryState)
{
    // Reading one row: Opening + Hide must give Closing at once, and the close event then takes it
    // to Unbound because the view is dropped. Closing + OnlyHide starts from a full close, yet
    // settles as Hidden: the later call changes how the running close ends. A Hide during Loading
    // does not cancel the load, so that row still settles as Open.
    const StateRow rows[] = {
        {"Unbound", Action::Show, "Loading", "Open", true},
        {"Unbound", Action::Hide, "Unbound", "Unbound", false},
        {"Unbound", Action::OnlyHide, "Unbound", "Unbound", false},
        {"Loading", Action::Show, "Loading", "Open", false},  // the second request is dropped
        {"Loading", Action::Hide, "Loading", "Open", false},
        {"Loading", Action::OnlyHide, "Loading", "Open", false},
        {"Opening", Action::Show, "Opening", "Open", false},
        {"Opening", Action::Hide, "Closing", "Unbound", false},
        {"Opening", Action::OnlyHide, "Closing", "Hidden", false},
        {"Open", Action::Show, "Open", "Open", false},
        {"Open", Action::Hide, "Closing", "Unbound", false},
        {"Open", Action::OnlyHide, "Closing", "Hidden", false},
        {"Closing", Action::Show, "Closing", "Unbound", false},     // ignored, callback lost
        {"Closing", Action::Hide, "Closing", "Unbound", false},     // refused
        {"Closing", Action::OnlyHide, "Closing", "Hidden", false},  // becomes an only-hide
        {"Hidden", Action::Show, "Opening", "Open", true},          // at once, within the call
        {"Hidden", Action::Hide, "Hidden", "Hidden", false},
        {"Hidden", Action::OnlyHide, "Hidden", "Hidden", false},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " + " + ActionName(row.action));
        WindowWorld world;
        ASSERT_TRUE(world.ready);
        auto& w = WindowWorld::Win<ProbeWin>("SignWin");
        DriveTo(w, row.from);
        // Stops here if the starting state was not reached, so a broken set-up is not mistaken for
        // a wrong transition.
        ASSERT_EQ(StateOf(w), row.from);
        bool called = false;
        Do(w, row.action, &called);
        EXPECT_EQ(StateOf(w), row.to);
        // Separate from the next check on purpose: once the view is bound the state is read again,
        // is now Opening, and still needs its end event. Unbound + Show takes both steps: Loading,
        // Opening, Open.
        if (StateOf(w) == "Loading") {
            WindowWorld::UntilBound(w);
        }
        if (StateOf(w) == "Opening") {
            w.mUIRes()->OnOpenAniComplete();
        } else if (StateOf(w) == "Closing") {
            w.mUIRes()->OnCloseAniComplete();
        }
        EXPECT_EQ(StateOf(w), row.settled);
        // Looked at only after settling, since a callback from Unbound waits for the view. Hide
        // and OnlyHide take no callback, so their rows have nothing to compare.
        if (row.action == Action::Show) {
            EXPECT_EQ(called, row.callbackRuns);
        }
    }
}

// The second Show finds the window Loading and is dropped together with its callback; it is not
// queued behind the first.
TEST(AppWindowStates, TwoShowsInOneFrameMakeOneViewAndRunOnlyTheFirstCallback)
{
    WindowWorld world;
    auto& w = WindowWorld::Win<ProbeWin>("SignWin");
    int first = 0, second = 0;
    w.Show([&](UIWindow*) { ++first; });
    w.Show([&](UIWindow*) { ++second; });
    WindowWorld::Frames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    int views = 0;
    // Counts the views in the scene rather than asking the controller, which knows only the one it
    // is bound to and would not reveal a duplicate.
    for (PlainBhvr* v : engine::GameObject::FindObjectsOfType<PlainBhvr>(true)) {
        views += v->ViewName == ViewName::Sign ? 1 : 0;
    }
    EXPECT_EQ(views, 1);
    EXPECT_EQ(w.bindings, 1);
    EXPECT_EQ(w.shows, 1);
}

// With no animator there is no end event to wait for, so the test never sends one: both the open
// and the close must finish by themselves.
TEST(AppWindowStates, ViewWithoutAnimatorOpensAndClosesWithinTheCall)
{
    WindowWorld world;
    auto& w = WindowWorld::Win<ProbeWin>("ShopWin");
    bool openDoneInCallback = false;
    // Copies the flag at the moment the callback runs, which shows that the open had already
    // completed by then and not merely by the end of the frame.
    w.Show([&](UIWindow*) { openDoneInCallback = w.openDone; });
    WindowWorld::UntilBound(w);
    EXPECT_TRUE(openDoneInCallback);
    EXPECT_EQ(StateOf(w), "Open");
    w.Hide();
    // Checked with no frame in between: the hide, the loss of the view and the removal of the
    // listeners all happen inside Hide.
    EXPECT_EQ(w.hides, 1);
    EXPECT_EQ(StateOf(w), "Unbound");
    EXPECT_FALSE(w.IsRegisterListener());
    // A later Show makes a new view.
    w.Show();
    WindowWorld::UntilBound(w);
    // Two bindings on the same controller show that the first view was not kept for reuse.
    EXPECT_EQ(w.bindings, 2);
}

// Both windows get the same Hide call; only the rule in ProbeWin::Hide differs, so the different
// outcomes come from OnlyHide against a full close.
TEST(AppWindowStates, HiddenWindowKeepsItsEventsAndFullCloseDropsThem)
{
    WindowWorld world;
    auto& toast = WindowWorld::Win<ProbeWin>("ToastWin");
    auto& sign = WindowWorld::Win<ProbeWin>("SignWin");
    DriveTo(toast, "Open");
    DriveTo(sign, "Open");
    toast.Hide();  // only-hide rule
    toast.mUIRes()->OnCloseAniComplete();
    sign.Hide();
    sign.mUIRes()->OnCloseAniComplete();
    ASSERT_EQ(StateOf(toast), "Hidden");
    ASSERT_EQ(StateOf(sign), "Unbound");
    // Remembered so that the next Show can be shown to bring back this very view and not an equal
    // one.
    UIBehavior* keptView = toast.mUIRes();

    EventManger::Instance().Trigger("TEST_PING");
    // The hidden toast still hears the event while sign, whose view is gone, does not.
    EXPECT_EQ(toast.pings, 1);
    EXPECT_EQ(sign.pings, 0);

    // Showing again reuses the view, registers nothing twice and puts it on top of its layer.
    toast.Show();
    // No frames are run first, because showing a Hidden window takes effect within the call.
    EXPECT_EQ(toast.mUIRes(), keptView);
    // The last sibling is drawn on top, and its index is one less than the parent's child count.
    EXPECT_EQ(keptView->transform()->GetSiblingIndex(), keptView->transform()->parent()->childCount() - 1);
    EventManger::Instance().Trigger("TEST_PING");
    EXPECT_EQ(toast.pings, 2);
    // One handler is left in total: sign's went with its full close, and showing toast again did
    // not add a second.
    EXPECT_EQ(EventManger::Instance().HandlerCount("TEST_PING"), 1);
}

// Follows one window from Show to full close and records both UI events and the log, with one
// extra Hide in the middle of the closing animation.
TEST(AppWindowStates, ShowAndHideEventsAndTheRefusedHideLine)
{
    WindowWorld world;
    std::vector<std::string> seen;
    // Its address serves as the key's owner, and the numbers 1 and 2 keep the two handlers apart.
    int tag = 0;
    EventManger::Instance().Register(EventName::EVENT_GAME_UI_SHOW, EventFunc::Keyed(&tag, 1, [&](const engine::Args& a) {
                                         seen.push_back("show " + ViewNameText(engine::ArgEnum(a, 0, ViewName::None)) +
                                                        (engine::ArgObject<UIBehavior>(a, 1) ? " view" : " none"));
                                     }));
    EventManger::Instance().Register(EventName::EVENT_GAME_UI_HIDE, EventFunc::Keyed(&tag, 2, [&](const engine::Args& a) {
                                         seen.push_back("hide " + ViewNameText(engine::ArgEnum(a, 0, ViewName::None)));
                                     }));
    std::vector<std::string> lines;
    // Installed before DriveTo so the whole life cycle is captured; the previous sink goes back
    // before the expectations run.
    auto old =
        engine::Debug::SetSink([&](engine::LogLevel, std::string_view m, const engine::Object*) { lines.emplace_back(m); });
    auto& w = WindowWorld::Win<ProbeWin>("SignWin");
    DriveTo(w, "Closing");
    // DriveTo has already made the accepted Hide, so this one meets a window in Closing and is
    // refused. It must leave exactly one log line and no second hide event.
    w.Hide();
    w.mUIRes()->OnCloseAniComplete();
    // The full close has taken the view away, so mUIRes() is tested before it is used.
    w.mUIRes() ? w.mUIRes()->OnCloseAniComplete() : void();  // a stray second event changes nothing
    engine::Debug::SetSink(old);

    // The show event carries the view as its second argument, and one full open and close raises
    // each event once, in this order.
    EXPECT_EQ(seen, (std::vector<std::string>{"show Sign view", "hide Sign"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "点那么快干啥"), 1);
    EXPECT_EQ(w.hides, 1);
}

// Uses OnlyHide rather than Hide because the view has to survive the close: the last checks read
// its CanvasGroup after the animation has ended.
TEST(AppWindowStates, CloseAnimationMakesTheViewIgnoreTouchesUntilItEnds)
{
    WindowWorld world;
    engine::CanvasGroup* group = nullptr;
    auto& sign = WindowWorld::Win<ProbeWin>("SignWin");
    DriveTo(sign, "Open");
    group = sign.mUIRes()->HideAniMouseDisable.Get();
    ASSERT_NE(group, nullptr);
    sign.OnlyHide();
    // Already off when the call returns, before any frame, so no touch can land on a window that
    // is on its way out.
    EXPECT_FALSE(group->blocksRaycasts);
    sign.mUIRes()->OnCloseAniComplete();
    // Has to be switched back on, or the kept view would ignore touches the next time it is shown.
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(StateOf(sign), "Hidden");
}

// RankWin points at a path without a template, so its load fails. The failure must undo what the
// request began: the loading mark goes, and the touch blocker is released as often as it was
// raised.
TEST(AppPanelManager, MissingTemplateLeavesTheWindowUnboundAndReleasesTheBlocker)
{
    WindowWorld world;
    int blocks = 0, releases = 0, tag = 0;
    // Registered after the world has started, so the counts cover only this window's request.
    EventManger::Instance().Register(EventName::EVENT_SHOW_OBSTRUCT_TOUCH,
                                     EventFunc::Keyed(&tag, 1, [&](const engine::Args&) { ++blocks; }));
    EventManger::Instance().Register(EventName::EVENT_HIDE_OBSTRUCT_TOUCH,
                                     EventFunc::Keyed(&tag, 2, [&](const engine::Args&) { ++releases; }));
    auto& w = WindowWorld::Win<ProbeWin>("RankWin");
    bool called = false;
    w.Show([&](UIWindow*) { called = true; });
    // The failure is not known at the time of the call; it shows up in the frames run next.
    EXPECT_EQ(StateOf(w), "Loading");
    WindowWorld::Frames(5);
    EXPECT_EQ(StateOf(w), "Unbound");
    EXPECT_FALSE(called);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(releases, 1);
    // Loading again shows that the failed request left no mark behind; otherwise this Show would
    // be dropped as a second request.
    w.Show();  // tries again
    EXPECT_EQ(StateOf(w), "Loading");
}

// Looks at everything the manager sets on a new view: name, layer, parent, configuration and
// rectangle.
TEST(AppPanelManager, NewViewIsPlacedNamedAndInitialised)
{
    WindowWorld world;
    auto& w = WindowWorld::Win<ProbeWin>("SignWin");
    DriveTo(w, "Open");
    UIBehavior* view = w.mUIRes();
    // The object is named after the view, Sign, and not after the last part of its path, which is
    // sign.
    EXPECT_EQ(view->gameObject()->name(), "Sign");
    EXPECT_EQ(view->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(view->transform()->parent(), PanelManager::Instance()->LayerRoot(ViewLayer::Popup));
    EXPECT_TRUE(view->IsInit());
    EXPECT_EQ(view->TopPlayerWinConfig.ViewName, ViewName::Sign);
    EXPECT_EQ(view->TopPlayerWinConfig.ViewLayer, ViewLayer::Popup);
    EXPECT_TRUE(view->TopPlayerWinConfig.IsActiveTopPlayer);
    auto* rect = dynamic_cast<engine::RectTransform*>(view->transform());
    ASSERT_NE(rect, nullptr);
    // Zero offsets put the edges of the rectangle exactly on its anchors.
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0.0f));
    EXPECT_EQ(rect->offsetMax(), glm::vec2(0.0f));
}

TEST(AppPanelManager, RegistryHoldsTheFortyControllersInOrder)
{
    WindowWorld world;
    PanelManager* pm = PanelManager::Instance();
    const auto& rows = WindowRegistry::Rows();
    // An assertion rather than an expectation, because front() and back() below need a table that
    // is not empty.
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(pm->WindowCount(), 40);
    EXPECT_STREQ(rows.front().controller, "StartWin");
    EXPECT_STREQ(rows.back().controller, "MessagePendantComposeSuccessWin");
    EXPECT_STREQ(WindowRegistry::FindRow("MessageCloseTwoBtnWin")->path, "Builds/message/MessageClose 1");
    EXPECT_EQ(WindowRegistry::FindRow("FreeGoldWin")->viewName, ViewName::MessageFreeGold);
    int onlyHide = 0;
    // A controller must exist for each row before anything is shown, the four probes included, and
    // must already know its path.
    for (const auto& row : rows) {
        onlyHide += row.onlyHide ? 1 : 0;
        UIWindow* w = pm->GetWindowByName(row.controller);
        ASSERT_NE(w, nullptr) << row.controller;
        EXPECT_FALSE(w->CachedUIPath().empty()) << row.controller;
    }
    // Counts the flag in the registry rows, not the rule the probes were built with, so swapping
    // factories does not affect it.
    EXPECT_EQ(onlyHide, 7);
    // The controller made at start-up, view or not.
    HallWin* hall = pm->GetWindow<HallWin>();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall, pm->GetWindowByName("HallWin"));
    EXPECT_EQ(hall->CachedUIPath(), "Builds/Hall/HallPanel");
    EXPECT_EQ(pm->GetWindow<ProbeWin>(), pm->GetWindowByName("ToastWin"));  // first of that class in order
}

// A screen size and the matchWidthOrHeight it must lead to: 0 follows the width, 1 the height.
struct GeometryCase {
    int width, height;
    float match;
};

/// The scaler's rule and the seven layer roots as a start at the case's screen size lays them out:
/// each over the whole canvas, a taller screen's too.
void ExpectGeometry(const WindowWorld& world, const GeometryCase& c)
{
    PanelManager* pm = PanelManager::Instance();
    ASSERT_NE(pm->CanvasScaler(), nullptr);
    EXPECT_EQ(pm->CanvasScaler()->matchWidthOrHeight, c.match);
    ASSERT_EQ(pm->LayerCount(), 7);
    // Brings the rectangles up to date before they are read, so the canvas and the roots are
    // compared in the same layout.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect canvas = world.canvasRect->rect();
    for (int i = 0; i < 7; ++i) {
        engine::RectTransform* root = pm->LayerRoot(static_cast<ViewLayer>(i));
        ASSERT_NE(root, nullptr);
        const engine::Rect r = root->rect();
        // The rectangle is measured from the pivot, so the anchored position is added to get the
        // edge relative to the centre. For a centred root 1200 high, r.y is -600: the top is 0 -
        // 600 + 1200 = 600 and the bottom -600, half the canvas height either way.
        const float top = root->anchoredPosition().y + r.y + r.height;
        const float bottom = root->anchoredPosition().y + r.y;
        EXPECT_FLOAT_EQ(r.width, canvas.width);
        EXPECT_FLOAT_EQ(r.height, canvas.height);
        EXPECT_FLOAT_EQ(top, canvas.height * 0.5f);
        EXPECT_FLOAT_EQ(bottom, -canvas.height * 0.5f);
    }
}

// The limit is the design ratio 1200 / 640 = 1.875. Only a height-to-width ratio above it gives 0.
// The resize test picks entries by index, so reordering these rows changes its sequence.
const GeometryCase kGeometryCases[] = {
    {1080, 2340, 0.0f},  // 2.1667 > 1.875: match width
    {400, 760, 0.0f},    // 1.9, just taller
    {1536, 2048, 1.0f},  // 1.333: match height
    {640, 1200, 1.0f},   // exactly the design ratio is not taller
    {720, 1280, 1.0f},
};

// Builds a new world per size, so this checks the layout made at start-up; the next test covers a
// change of size in a running world.
TEST(AppPanelManager, ScalerRuleAndLayerRootGeometry)
{
    for (const GeometryCase& c : kGeometryCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WindowWorld world(c.width, c.height);
        ASSERT_TRUE(world.ready);
        ExpectGeometry(world, c);
    }
}

TEST(AppPanelManager, AScreenThatChangesSizeIsLaidOutAsAStartAtTheNewSize)
{
    // The desktop window resized while the game runs, taller and wider in turn, the match rule
    // coming and going: each size is laid out by the next frame.
    WindowWorld world(640, 1200);
    ASSERT_TRUE(world.ready);
    // The expected match runs 0, 1, 1, 0, 1, 0, 1, so the rule is crossed in both directions and
    // also kept once across a resize. The last entry returns to the starting 640x1200, which shows
    // that nothing from the earlier sizes sticks.
    const GeometryCase sizes[] = {kGeometryCases[0], kGeometryCases[2], {700, 700, 1.0f}, {480, 1000, 0.0f},
                                  kGeometryCases[4], kGeometryCases[1], kGeometryCases[3]};
    for (const GeometryCase& c : sizes) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        // A single frame is all the manager gets to notice the new size and lay the roots out
        // again.
        WindowWorld::Frames(1);
        ExpectGeometry(world, c);
    }
}

// Place 100 is a ceiling: a layer with fewer children puts the object last. The three moves below
// cover fewer than 100 children, more than 100, and exactly 100.
TEST(AppPanelManager, ChangeLayerPutsTheObjectAtPlaceHundredOrLastAndResetsItsPose)
{
    WindowWorld world;
    PanelManager* pm = PanelManager::Instance();
    engine::Transform* tip = pm->LayerRoot(ViewLayer::Tip);
    ASSERT_NE(tip, nullptr);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject::Create("filler", tip);
    }
    engine::GameObject* moved = engine::GameObject::Create("moved", pm->LayerRoot(ViewLayer::Base));
    // A scale and position far from the defaults, so that the reset made by ChangeLayer can be
    // seen.
    moved->transform()->SetLocalScale({2.0f, 3.0f, 1.0f});
    moved->transform()->SetLocalPosition({5.0f, 6.0f, 7.0f});
    pm->ChangeLayer(moved, ViewLayer::Tip);
    EXPECT_EQ(moved->transform()->parent(), tip);
    // The three fillers hold places 0 to 2.
    EXPECT_EQ(moved->transform()->GetSiblingIndex(), 3);  // fewer than 100 children: the last place
    EXPECT_EQ(moved->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(moved->transform()->localPosition(), glm::vec3(0.0f));

    // With more children than that, place 100: later siblings stay above it.
    while (tip->childCount() < 130) {
        engine::GameObject::Create("filler", tip);
    }
    engine::GameObject* second = engine::GameObject::Create("second");
    pm->ChangeLayer(second, ViewLayer::Tip);
    EXPECT_EQ(second->transform()->GetSiblingIndex(), 100);
    EXPECT_EQ(tip->GetChild(100), second->transform());
    EXPECT_EQ(tip->childCount(), 131);
    // Exactly 100 children before the move: place 100 is also the last one.
    engine::Transform* net = pm->LayerRoot(ViewLayer::Net);
    while (net->childCount() < 100) {
        engine::GameObject::Create("filler", net);
    }
    // Takes second out of Tip as well. Net's 100 fillers hold places 0 to 99, so place 100 is free
    // and becomes the end.
    pm->ChangeLayer(second, ViewLayer::Net);
    EXPECT_EQ(second->transform()->GetSiblingIndex(), 100);
    EXPECT_EQ(net->GetChild(net->childCount() - 1), second->transform());
}

// Has one window of each kind at the moment of HideAll: animated, without an animator, only-hide,
// and never shown.
TEST(AppPanelManager, HideAllClosesEachOpenWindowByItsOwnRule)
{
    WindowWorld world;
    auto& sign = WindowWorld::Win<ProbeWin>("SignWin");
    auto& shop = WindowWorld::Win<ProbeWin>("ShopWin");
    auto& toast = WindowWorld::Win<ProbeWin>("ToastWin");
    auto& rank = WindowWorld::Win<ProbeWin>("RankWin");
    DriveTo(sign, "Open");
    DriveTo(shop, "Open");  // no animator: opens and closes within the call
    DriveTo(toast, "Open");
    std::vector<std::string> lines;
    // Set after the windows are open and removed right after HideAll, so only lines logged by that
    // call are counted.
    auto old =
        engine::Debug::SetSink([&](engine::LogLevel, std::string_view m, const engine::Object*) { lines.emplace_back(m); });
    PanelManager::Instance()->HideAll();
    engine::Debug::SetSink(old);
    EXPECT_EQ(StateOf(sign), "Closing");
    EXPECT_EQ(StateOf(shop), "Unbound");
    EXPECT_EQ(StateOf(toast), "Closing");
    EXPECT_EQ(StateOf(rank), "Unbound");                                   // never shown: ignored
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "点那么快干啥"), 0);  // nothing was refused
    // Shop is left out because its view went within HideAll; the other two still wait for their
    // close event.
    for (ProbeWin* w : {&sign, &toast}) {
        w->mUIRes()->OnCloseAniComplete();
    }
    EXPECT_EQ(StateOf(sign), "Unbound");
    EXPECT_EQ(StateOf(shop), "Unbound");
    EXPECT_EQ(StateOf(toast), "Hidden");  // its Hide only hides
    // One hide for each window that was open; rank, never shown, is not part of the sum.
    EXPECT_EQ(sign.hides + shop.hides + toast.hides, 3);
}

// A window that is only hidden must still announce it, although its view stays, and must do so
// when the close ends rather than when OnlyHide is called.
TEST(AppWindowStates, OnlyHideRaisesTheHideEventWhenItsCloseEnds)
{
    WindowWorld world;
    auto& toast = WindowWorld::Win<ProbeWin>("ToastWin");
    DriveTo(toast, "Open");
    std::vector<std::string> seen;
    int tag = 0;
    // Reads IsActive while the event is being raised, which fixes the order of the event and the
    // deactivation.
    EventManger::Instance().Register(EventName::EVENT_GAME_UI_HIDE, EventFunc::Keyed(&tag, 1, [&](const engine::Args& a) {
                                         seen.push_back(ViewNameText(engine::ArgEnum(a, 0, ViewName::None)) +
                                                        (toast.IsActive() ? " active" : " inactive"));
                                     }));
    toast.OnlyHide();
    EXPECT_TRUE(seen.empty());  // the close animation is still running
    toast.mUIRes()->OnCloseAniComplete();
    // Raised at the end of the close, before the view goes inactive; the view is kept.
    EXPECT_EQ(seen, (std::vector<std::string>{"Toast active"}));
    EXPECT_EQ(StateOf(toast), "Hidden");

    // Shown and only-hidden again: one more event, again at the end.
    toast.Show();
    // The view can be used straight after Show, without frames, because the hidden view is reused
    // within the call.
    toast.mUIRes()->OnOpenAniComplete();
    toast.OnlyHide();
    toast.mUIRes()->OnCloseAniComplete();
    // One event per close: the second round adds exactly one, so reshowing the window does not
    // double it.
    EXPECT_EQ(seen.size(), 2u);
}
