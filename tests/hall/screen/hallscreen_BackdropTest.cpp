// The backdrop of every window, over the whole window at every shape it can take (tall, square,
// wide, the smallest): the player info from the top bar, the pause, the success window and the
// video screen reached through the game's own taps, each checked while the window goes through
// the shapes; and the interface sits where it sits at the design's own shape: the top bar at the
// top of the window, whatever its height.

#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/WorldQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/VideoStandIn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/widgets/Image.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UIBehavior.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/WindowRegistry.h"
#include "tests/support/ScreenBox.h"

namespace {

using gametest::GameWorld;
using gametest::ScriptedPlayer;

/// Shapes a desktop window takes: taller than the design (just and far), the design's own, less
/// tall, square, wide, and the smallest the window allows.
const std::pair<int, int> kShapes[] = {{400, 760},  {480, 1000}, {1080, 2340}, {464, 870},  {380, 700},
                                       {560, 1000}, {700, 700},  {1000, 700},  {1280, 720}, {160, 300}};

std::string Name(const std::pair<int, int>& shape)
{
    return std::to_string(shape.first) + " x " + std::to_string(shape.second);
}

using gametest::Box;
using gametest::OnScreen;

/// Fails for a backdrop that leaves any of the screen uncovered; says which edge.
void ExpectCoversScreen(engine::GameObject& backdrop, const std::string& what)
{
    auto* rt = backdrop.GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr) << what;
    const Box box = OnScreen(*rt);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    EXPECT_TRUE(box.x0 <= 0.5f && box.y0 <= 0.5f && box.x1 >= w - 0.5f && box.y1 >= h - 0.5f)
        << what << "'s backdrop covers (" << box.x0 << ", " << box.y0 << ") to (" << box.x1 << ", " << box.y1 << ") of the "
        << w << " x " << h << " screen";
}

/// The backdrops of the open windows: the view's own image or its "Backdrop" child.
std::vector<std::pair<std::string, engine::GameObject*>> OpenBackdrops()
{
    std::vector<std::pair<std::string, engine::GameObject*>> out;
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        UIWindow* w = PanelManager::Instance()->GetWindowByName(row.controller);
        if (!w || !w->IsActive() || !w->mUIRes()) continue;
        engine::GameObject* view = w->mUIRes()->gameObject();
        if (view->GetComponent<engine::Image>()) {
            out.emplace_back(row.controller, view);
        } else if (engine::Transform* child = view->transform()->Find("Backdrop")) {
            out.emplace_back(row.controller, child->gameObject());
        }
    }
    return out;
}

/// Takes the screen through every shape and checks the named window's backdrop (and every other
/// open one's) at each, then puts the design's shape back.
void ExpectBackdropsAtEveryShape(GameWorld& world, const std::string& window)
{
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(window + " at " + Name(shape));
        engine::Screen::SetSize(shape.first, shape.second);
        world.RunFrames(3);
        engine::Canvas::ForceUpdateCanvases();
        bool named = false;
        for (const auto& [controller, backdrop] : OpenBackdrops()) {
            named = named || controller == window;
            ExpectCoversScreen(*backdrop, controller);
        }
        EXPECT_TRUE(named) << window << " is not open, or has no backdrop";
    }
    engine::Screen::SetSize(640, 1200);
    world.RunFrames(3);
}

/// A tap just inside the screen's top-left corner: on a backdrop, outside every panel.
void TapCorner(GameWorld& world)
{
    world.host().Tap(glm::vec2(3.0f, static_cast<float>(engine::Screen::height()) - 3.0f));
    world.RunFrames(30);
}

TEST(Backdrops, EveryBackdropCoversTheWholeWindowAtEveryShape)
{
    GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    gametest::Rec().CharLevel = 3;

    // The player info, from the top bar's portrait.
    ASSERT_TRUE(world.Tap("TopPlayerInfo/PlayerBaseView/RolInfoButton"));
    ASSERT_TRUE(world.RunUntil([] { return gametest::WindowShown("RoleInfoWin"); }, 300, "the player info"));
    world.RunSeconds(1.0);
    ExpectBackdropsAtEveryShape(world, "RoleInfoWin");
    TapCorner(world);
    ASSERT_TRUE(world.RunUntil([] { return !gametest::WindowShown("RoleInfoWin"); }, 300, "the player info closed"));

    // The pause, in a battle.
    gametest::Rec().Stage = 2;
    ASSERT_TRUE(world.Tap("Hall/BattleButton"));
    ASSERT_TRUE(ScriptedPlayer::InBattle());
    world.RunSeconds(1.0);
    ASSERT_TRUE(world.Tap("Battle/OptionButton"));
    ASSERT_TRUE(world.RunUntil([] { return gametest::WindowShown("PauseWin"); }, 300, "the pause"));
    ExpectBackdropsAtEveryShape(world, "PauseWin");
    TapCorner(world);
    ASSERT_TRUE(world.RunUntil([] { return !gametest::WindowShown("PauseWin"); }, 300, "the battle resumed"));

    // The success window, and the video its multiplier plays, drawn as on the desktop.
    ScriptedPlayer player(world);
    ASSERT_TRUE(player.PlayBattle());
    ASSERT_TRUE(world.RunUntil([] { return gametest::WindowShown("BattleSuccessWin"); }, 300, "the success window"));
    world.RunSeconds(1.0);
    ExpectBackdropsAtEveryShape(world, "BattleSuccessWin");
    const char* button = "BattleSuccess/Panel/Multiple/DoubleRewardBtn";
    ASSERT_TRUE(world.RunUntil([&] { return ScriptedPlayer::Touchable(button); }, 600, "the multiplier"));
    auto sdk = engine::DesktopMiCaller::Instance();
    ASSERT_NE(sdk, nullptr);
    sdk->SetPictureMode(1);
    ASSERT_TRUE(world.Tap(button));
    ASSERT_TRUE(world.RunUntil([&] { return sdk->standIn() != nullptr; }, 300, "the video screen"));
    for (const auto& shape : kShapes) {
        SCOPED_TRACE("the video screen at " + Name(shape));
        engine::Screen::SetSize(shape.first, shape.second);
        world.RunFrames(3);
        engine::Canvas::ForceUpdateCanvases();
        engine::Transform* panel = sdk->standIn()->root()->transform()->Find("Panel");
        ASSERT_NE(panel, nullptr);
        ExpectCoversScreen(*panel->gameObject(), "the video screen");
    }
    engine::Screen::SetSize(640, 1200);
    sdk->SetPictureMode(-1);
}

TEST(Backdrops, TheTrainingsDarkMaskCoversTheWholeWindowAtEveryShape)
{
    // The first run's training darkens all but the hole over its target: the four dark sides and
    // the hole together leave no point of the window bare, wherever the hole is.
    GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Guide/TargetBox/BattleButton") != nullptr; }, 120));
    ASSERT_TRUE(world.Tap("Guide/TargetBox/BattleButton"));
    ASSERT_TRUE(world.RunUntil([] { return GameWorld::Find("Battle/Teach/Layer/Mask/Left") != nullptr; }, 3000,
                               "the training's mask"));
    world.RunSeconds(1.0);
    for (const auto& shape : kShapes) {
        SCOPED_TRACE("the training at " + Name(shape));
        engine::Screen::SetSize(shape.first, shape.second);
        world.RunFrames(3);
        engine::Canvas::ForceUpdateCanvases();
        std::vector<Box> parts;
        for (const char* part : {"Hole", "Left", "Right", "Top", "Bottom"}) {
            engine::GameObject* go = GameWorld::Find(std::string("Battle/Teach/Layer/Mask/") + part);
            ASSERT_NE(go, nullptr) << part;
            parts.push_back(OnScreen(*go->GetComponent<engine::RectTransform>()));
        }
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        int bare = 0;
        std::string first;
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const float x = std::clamp(w * i / 20.0f, 0.5f, w - 0.5f), y = std::clamp(h * j / 20.0f, 0.5f, h - 0.5f);
                const bool covered = std::any_of(parts.begin(), parts.end(), [&](const Box& b) {
                    return x >= b.x0 - 0.5f && x <= b.x1 + 0.5f && y >= b.y0 - 0.5f && y <= b.y1 + 0.5f;
                });
                if (!covered && bare++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
        EXPECT_EQ(bare, 0) << "of 441 points over the window, " << bare << " lie outside the mask, the first at " << first;
    }
}

TEST(Backdrops, TheTopBarSitsAtTheTopOfTheWindowAtEveryShape)
{
    // The portrait's top edge lies as far below the window's top, in the interface's own units,
    // as at the design's shape: nothing of the window shows above the interface.
    auto gap = [] {
        engine::Canvas::ForceUpdateCanvases();
        engine::GameObject* portrait = GameWorld::Find("TopPlayerInfo/PlayerBaseView/RolInfoButton");
        EXPECT_NE(portrait, nullptr);
        if (!portrait) return 0.0f;
        auto* rt = portrait->GetComponent<engine::RectTransform>();
        const float scale = rt->lossyScale().y > 0 ? OnScreen(*rt).y1 - OnScreen(*rt).y0 : 1.0f;
        const float units = rt->rect().height;
        return (static_cast<float>(engine::Screen::height()) - OnScreen(*rt).y1) * units / scale;
    };
    GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    const float design = gap();
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(Name(shape));
        engine::Screen::SetSize(shape.first, shape.second);
        world.RunFrames(3);
        EXPECT_NEAR(gap(), design, 0.5f);
    }
}

}  // namespace
