// The hall's pop-ups that close from their dimmed backdrop, in the booted game: a tap anywhere on
// a pop-up's panel that is on none of its controls (its texts, pictures, bars, lists and the
// panel itself) leaves it open; a tap on the backdrop outside the panel still closes it. The
// player taps through the real pointer input.

#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collection/HallHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Decimal.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UIWindow.h"

namespace {

using gametest::GameWorld;
using gametest::ScriptedPlayer;
using gametest::WindowShown;

UIWindow* Window(const std::string& controller)
{
    return PanelManager::Instance()->GetWindowByName(controller);
}

/// Open, done with its opening, and its view takes touches.
bool Settled(const std::string& controller)
{
    UIWindow* w = Window(controller);
    return w && w->IsActive() && w->isCanHide() && w->mUIRes() &&
           ScriptedPlayer::Touchable(w->mUIRes()->gameObject()->name());
}

glm::vec2 ScreenPoint(const engine::RectTransform& rt, const glm::vec2& local)
{
    const glm::vec3 world = rt.TransformPoint({local.x, local.y, 0.0f});
    return engine::RectTransformUtility::WorldToScreenPoint(nullptr, world, &rt);
}

std::string PathUnder(const engine::GameObject* go, const engine::Transform* root)
{
    std::string path;
    for (const engine::Transform* t = go->transform(); t && t != root; t = t->parent()) {
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    }
    return path;
}

class PanelTaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.BootToHall());
        world.FinishFirstRunGuide();
    }

    /// Taps a grid of points over the window's panel, each where the topmost thing is the panel or
    /// something on it that is no control; the window must stay open after every one. Returns the
    /// number of points tapped.
    int TapAcrossThePanel(const std::string& controller)
    {
        UIWindow* w = Window(controller);
        engine::GameObject* view = w ? w->mUIRes()->gameObject() : nullptr;
        engine::Transform* panelT = view ? view->transform()->Find("Panel") : nullptr;
        auto* panel = panelT ? dynamic_cast<engine::RectTransform*>(panelT) : nullptr;
        if (!panel) {
            ADD_FAILURE() << controller << " has no panel";
            return 0;
        }
        int tapped = 0;
        constexpr int kColumns = 6, kRows = 9;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                engine::Canvas::UpdateLayoutAndHits();
                const engine::Rect r = panel->rect();
                const glm::vec2 local(r.xMin() + r.width * (column + 0.5f) / kColumns,
                                      r.yMin() + r.height * (row + 0.5f) / kRows);
                const glm::vec2 at = ScreenPoint(*panel, local);
                engine::GameObject* hit = engine::EventSystem::Raycast(at).gameObject.Get();
                if (!OnPanelButNoControl(hit, panel)) continue;
                const std::string what = PathUnder(hit, view->transform());
                world.host().Tap(at);
                world.RunSeconds(0.4);
                ++tapped;
                if (!WindowShown(controller) || !w->IsBindUI() || !w->isCanHide()) {
                    ADD_FAILURE() << "a tap at (" << at.x << ", " << at.y << ") on \"" << what << "\" closed " << controller;
                    return tapped;
                }
            }
        }
        return tapped;
    }

    /// The hit lies on the panel (the panel or under it), and neither it nor anything between it
    /// and the panel takes clicks.
    static bool OnPanelButNoControl(engine::GameObject* hit, engine::RectTransform* panel)
    {
        if (!hit) return false;
        bool under = false;
        for (engine::Transform* t = hit->transform(); t; t = t->parent()) {
            if (t == panel) {
                under = true;
                break;
            }
            if (engine::EventSystem::GetEventHandler<engine::IPointerClickHandler>(t->gameObject()) == t->gameObject())
                return false;
        }
        return under;
    }

    /// Taps the backdrop near the screen's lower left corner, clear of the panel; true once the
    /// window has closed.
    bool TapBackdrop(const std::string& controller)
    {
        UIWindow* w = Window(controller);
        auto* root = w && w->mUIRes() ? w->mUIRes()->GetComponent<engine::RectTransform>() : nullptr;
        if (!root) return false;
        engine::Canvas::UpdateLayoutAndHits();
        world.host().Tap(ScreenPoint(*root, root->rect().min() + glm::vec2(12.0f, 12.0f)));
        return world.RunUntil([&] { return !WindowShown(controller); }, 240, "the pop-up closed by its backdrop");
    }

    GameWorld world;
};

TEST_F(PanelTaps, ATapOnAHallPopupsPanelAwayFromItsButtonsClosesNothing)
{
    struct Case {
        const char* controller;
        std::function<void()> open;
        std::vector<const char*> under;  // opened first, closed after by their backdrops
    };
    const Case cases[] = {
        {"OfflineWin", [] { HallHooks::ShowOffline(engine::Decimal(1000), engine::Decimal(5400)); }, {}},
        {"SpeedUpWin", [&] { world.Tap("Hall/DoubleSpeedButton"); }, {}},
        {"RoleInfoWin", [&] { world.Tap("Hall/SettingButton"); }, {}},
        {"ChangeNameWin",
         [&] {
             world.Tap("Hall/SettingButton");
             ASSERT_TRUE(world.RunUntil([] { return Settled("RoleInfoWin"); }, 240, "the player info"));
             world.Tap("RoleInfo/Panel/Header/ChangeNameButton");
         },
         {"RoleInfoWin"}},
        {"HallSideWin", [&] { world.Tap("Hall/ArrowButton"); }, {}},
        {"ShopWin", [&] { world.Tap("Hall/ShopButton"); }, {}},
        {"TimePropWin", [&] { world.Tap("Hall/TimePropButton"); }, {}},
        {"SignWin", [&] { world.Tap("Hall/SignButton"); }, {}},
        {"LuckyWin", [&] { world.Tap("Hall/LuckyButton"); }, {}},
        {"TaskWin", [&] { world.Tap("Hall/TaskButton"); }, {}},
        {"RankWin", [&] { world.Tap("Hall/RankButton"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        c.open();
        ASSERT_TRUE(world.RunUntil([&] { return Settled(c.controller); }, 240, "the pop-up open"));
        EXPECT_GT(TapAcrossThePanel(c.controller), 10) << "too few points of the panel to tap";
        if (WindowShown(c.controller)) {
            EXPECT_TRUE(TapBackdrop(c.controller)) << "the backdrop outside the panel no longer closes it";
        }
        for (const char* below : c.under) {
            if (WindowShown(below)) {
                EXPECT_TRUE(TapBackdrop(below));
            }
        }
        world.RunSeconds(0.3);
    }
}

}  // namespace
