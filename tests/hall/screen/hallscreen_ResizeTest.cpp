// The hall on a screen that changes size while it shows (the desktop window resized): each size
// is laid out as a start at that size lays it out.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/ViewLayer.h"

namespace {

/// A box on the screen, in pixels.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Where every shown UI object is on the screen, by path.
std::map<std::string, Box> UiOnScreen()
{
    engine::Canvas::ForceUpdateCanvases();
    std::map<std::string, Box> out;
    std::vector<std::pair<std::string, engine::Transform*>> todo;
    for (ViewLayer layer : {ViewLayer::Scene, ViewLayer::Base, ViewLayer::Popup, ViewLayer::Tip, ViewLayer::Net,
                            ViewLayer::Loading, ViewLayer::Compel}) {
        if (engine::RectTransform* root = PanelManager::Instance()->LayerRoot(layer))
            todo.emplace_back(root->gameObject()->name(), root);
    }
    while (!todo.empty()) {
        auto [path, t] = todo.back();
        todo.pop_back();
        auto* rt = dynamic_cast<engine::RectTransform*>(t);
        // The guide's hand and ring play a tap on a loop, a pop-up's rays turn: where they are
        // depends on the time.
        if (!rt || !t->gameObject()->activeInHierarchy() || path == "Net/Guide/HandBox/Tap" || path.ends_with("/Panel/Rays"))
            continue;
        glm::vec3 corners[4];
        rt->GetWorldCorners(corners);
        const glm::vec2 a = engine::RectTransformUtility::WorldToScreenPoint(nullptr, corners[0], rt);
        const glm::vec2 b = engine::RectTransformUtility::WorldToScreenPoint(nullptr, corners[2], rt);
        out[path] = Box{a.x, a.y, b.x, b.y};
        for (int i = 0; i < t->childCount(); ++i)
            todo.emplace_back(path + "/" + t->GetChild(i)->gameObject()->name(), t->GetChild(i));
    }
    return out;
}

void ExpectSameLayout(const std::map<std::string, Box>& resized, const std::map<std::string, Box>& started)
{
    ASSERT_FALSE(started.empty());
    for (const auto& [path, want] : started) {
        if (!resized.count(path)) {
            ADD_FAILURE() << path << " shows only after a start at this size";
            continue;
        }
        const Box& got = resized.at(path);
        EXPECT_NEAR(got.x0, want.x0, 1.0f) << path;
        EXPECT_NEAR(got.y0, want.y0, 1.0f) << path;
        EXPECT_NEAR(got.x1, want.x1, 1.0f) << path;
        EXPECT_NEAR(got.y1, want.y1, 1.0f) << path;
    }
}

TEST(HallResize, EachSizeIsLaidOutAsAStartAtThatSize)
{
    const std::pair<int, int> sizes[] = {{700, 700}, {360, 640}, {480, 1000}, {720, 1280}};
    std::map<std::pair<int, int>, std::map<std::string, Box>> started;
    for (const auto& size : sizes) {
        gametest::GameWorld world(gametest::WithoutPeer());
        engine::Screen::SetSize(size.first, size.second);
        ASSERT_TRUE(world.BootToHall());
        started[size] = UiOnScreen();
    }
    gametest::GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        engine::Screen::SetSize(size.first, size.second);
        world.RunFrames(3);
        ExpectSameLayout(UiOnScreen(), started[size]);
    }
}

TEST(HallResize, AWindowOpenWhileTheScreenChangesSizeIsLaidOutAsOneOpenedAtThatSize)
{
    // Every window the hall's buttons open, open at the design size while the window goes square
    // or tall (the width matched), against the same window opened after a start
    // at that size.
    const char* windows[][2] = {
        {"Hall/RankButton", "rank"},         {"Hall/LuckyButton", "wheel"},        {"Hall/SignButton", "sign-in"},
        {"Hall/ShopButton", "shop"},         {"Hall/TimePropButton", "props"},     {"Hall/TaskButton", "tasks"},
        {"Hall/DoubleSpeedButton", "speed"}, {"Hall/FreeGoldButton", "free gold"}, {"Hall/SettingButton", "role"},
        {"Hall/ArrowButton", "drawer"},      {"Hall/AutoMixButton", "supply"},     {"Hall/SwitchGunButton", "guns"}};
    int index = 0;
    for (const auto& [button, what] : windows) {
        const std::pair<int, int> size = index++ % 2 == 0 ? std::pair{700, 700} : std::pair{480, 1000};
        SCOPED_TRACE(std::string(what) + " at " + std::to_string(size.first) + " x " + std::to_string(size.second));
        std::map<std::string, Box> started, resized;
        for (const bool resize : {false, true}) {
            gametest::GameWorld world(gametest::WithoutPeer());
            if (!resize) engine::Screen::SetSize(size.first, size.second);
            ASSERT_TRUE(world.BootToHall());
            world.FinishFirstRunGuide();
            ASSERT_TRUE(world.Tap(button));
            world.RunSeconds(2.0);  // the opening animation
            if (resize) {
                engine::Screen::SetSize(size.first, size.second);
                world.RunFrames(3);
            }
            (resize ? resized : started) = UiOnScreen();
        }
        ExpectSameLayout(resized, started);
    }
}

}  // namespace
