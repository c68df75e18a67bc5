// Offscreen GL pictures of style scenes from a camera-path node, with a target group filled the
// way the scene director fills it (targets, obstacles, a fail target, a chest beside), compared with
// the committed pictures. GAME_UPDATE_GOLDEN=1 rewrites them (look at them before committing);
// GAME_BATTLE_PREVIEW=<folder> also writes a picture of every style there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/BuildPaths.h"

namespace {

// Builds each picture in two stages. Stage loads a style scene, copies a path node's pose to a new
// camera and fills a group's slots through Place; the test then renders once, saves a preview if
// asked, and for golden cases compares the picture and samples its pixels. The cases share the
// global scene manager, runtime and render settings, which are therefore reset before each one.
// Without an offscreen GL context the whole test is skipped.
struct Shot {
    std::string style, group, normalPrefix;
    int node;
};

engine::GameObject* Place(const std::string& path, engine::Transform* slot)
{
    auto tpl = engine::Resources::Load<engine::Template>(path);
    // Stage ignores this result, so a model that does not load leaves its slot empty and staging
    // goes on.
    if (!tpl) return nullptr;
    return engine::Instantiate(*tpl, slot, false);
}

/// Loads one style, puts the camera on a node and fills a group 15 units ahead, as the director does.
bool Stage(const std::string& style, int path, int node, const std::string& group, const std::string& targets,
           int firstModel, std::string& error, float distance = 15.0f)
{
    engine::Scene* scene = engine::SceneManager::LoadSceneImmediate("scene/" + style, engine::LoadSceneMode::Additive);
    if (!scene) {
        error = "no scene " + style;
        return false;
    }
    engine::GameObject* root = scene->GetRootGameObjects().front();
    // Path 1 and node 2 give "CameraPath1/Node2", looked up below the scene's first root object.
    engine::Transform* n = root->transform()->Find("CameraPath" + std::to_string(path) + "/Node" + std::to_string(node));
    if (!n) {
        error = "no node";
        return false;
    }
    engine::GameObject* camGo = engine::GameObject::Create("weapon_camera");
    camGo->transform()->SetPositionAndRotation(n->position(), n->rotation());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 60;
    auto* clear = camGo->AddComponent<engine::CameraClear>();
    clear->clearFlags = engine::CameraClearFlags::SolidColor;
    // Clearing to the fog colour makes the empty background equal to the fog, which the sky check
    // in the test relies on.
    clear->backgroundColor = engine::RenderSettings::fogColor();

    // The group's origin lies on the camera's line of sight; a smaller distance, such as the 7 of
    // the close-up case, makes it larger in the picture.
    const glm::vec3 pos = n->position() + distance * n->forward();
    auto tpl = engine::Resources::Load<engine::Template>(group);
    if (!tpl) {
        error = "no group " + group;
        return false;
    }
    // The group takes the node's rotation, so its +Z points the way the camera looks and its -Z
    // side faces the camera.
    engine::GameObject* g = engine::Instantiate(*tpl, pos, n->rotation());
    // Each kind of slot has its own counter, advanced in child order. With firstModel 9, three
    // target slots get hit_target_9, 10 and 11; the first two obstacle slots get obstacle_4 and
    // obstacle_8, and the first two Xtarget slots get Xtarget_2 and Xtarget_3.
    int model = firstModel, obstacle = 1, xtarget = 1;
    for (int i = 0; i < g->transform()->childCount(); ++i) {
        engine::Transform* slot = g->transform()->GetChild(i);
        const std::string name = slot->gameObject()->name();
        // The prefix has to match at position 0, so "Xtarget_1" does not count as a "target_"
        // slot.
        if (name.rfind("target_", 0) == 0) Place(targets + "/hit_target_" + std::to_string(model++), slot);
        else if (name.rfind("obstacle_", 0) == 0) Place("Obstacle/obstacle_" + std::to_string(obstacle++ * 4), slot);
        else if (name.rfind("Xtarget_", 0) == 0) Place("Xtarget/Xtarget_" + std::to_string(xtarget++ + 1), slot);
    }
    // The chest group shares the group's position and rotation, so only its slot's own offset puts
    // the chest to the side. If its template does not load, the picture is staged without a chest.
    if (auto chest = engine::Resources::Load<engine::Template>("hit_group_chesttarget/target_group_1")) {
        engine::GameObject* c = engine::Instantiate(*chest, pos, n->rotation());
        Place("chesttarget/chesttarget_1", c->transform()->GetChild(0));
    }
    return true;
}

class BattleWorldGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        engine::Renderer::ResetState();
        engine::RenderSettings::ResetState();
        RegisterStartupTypes();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        // The picture must have the size of the committed ones to be comparable with them.
        engine::Screen::SetSize(goldentest::kScreenWidth, goldentest::kScreenHeight);
    }
    void TearDown() override
    {
        engine::SceneManager::Reset();
        engine::Runtime::Reset();
        engine::Renderer::ResetState();
        engine::RenderSettings::ResetState();
        engine::Resources::ClearCache();
    }
};

TEST_F(BattleWorldGolden, StyleScenesWithATargetGroupInFrontOfTheCamera)
{
    std::string renderer, error;
    // A machine without offscreen GL skips the test instead of failing it.
    if (!goldentest::InstallOffscreenGl(renderer, error)) GTEST_SKIP() << "offscreen GL unavailable: " << error;

    struct Case {
        int style, path, node;
        const char* group;
        int firstModel;
        // Cases with false are rendered only when a preview folder is set.
        bool golden;
        const char* targets = "hit_target_normal";
        const char* shot = nullptr;  // picture name when it differs from the style's
        float distance = 15.0f;      // previews may look closer than the director places groups
    };
    // Rows that stop early use the default members. The second row for style 2 names its picture
    // "boss", so its preview does not overwrite style2.png.
    const Case cases[] = {
        {1, 1, 2, "hit_group_normal/target_group_14", 1, true},
        {2, 1, 3, "hit_group_normal/target_group_8", 5, false},
        {3, 2, 1, "hit_group_normal/target_group_22", 9, false},
        {4, 1, 4, "hit_group_normal/target_group_17", 13, false},
        {5, 2, 2, "hit_group_normal/target_group_21", 17, true},
        {6, 1, 1, "hit_group_normal/target_group_12", 21, false},
        {7, 2, 3, "hit_group_normal/target_group_19", 25, false},
        {8, 1, 5, "hit_group_normal/target_group_23", 3, true},
        {2, 2, 0, "hit_group_boss/target_group_6", 4, false, "hit_target_boss", "boss"},
        {3, 1, 0, "hit_group_bonus/target_group_2", 1, false, "hit_target_bonus", "bonus"},
        {6, 2, 4, "hit_group_train/target_group_3", 2, false, "hit_target_normal", "train3"},
        {1, 1, 1, "hit_group_normal/target_group_24", 6, false, "hit_target_normal", "closeup", 7.0f},
    };
    const char* preview = std::getenv("GAME_BATTLE_PREVIEW");
    for (const Case& c : cases) {
        // Without a preview folder only the rows for styles 1, 5 and 8 marked true are rendered.
        if (!c.golden && !preview) continue;
        const std::string style = "style" + std::to_string(c.style);
        SCOPED_TRACE(style);
        engine::SceneManager::Reset();
        engine::Runtime::Reset();
        engine::RenderSettings::ResetState();
        ASSERT_TRUE(Stage(style, c.path, c.node, c.group, c.targets, c.firstModel, error, c.distance)) << error;
        engine::Renderer::RenderNow();
        if (preview) {
            std::string e;
            engine::Renderer::CaptureScreenshot(std::string(preview) + "/" + (c.shot ? c.shot : style.c_str()) + ".png", &e);
        }
        if (!c.golden) continue;

        goldentest::Shot shot;
        // A fatal failure inside a helper returns only from that helper; this wrapper also ends
        // the test, so the pixel checks do not run after it.
        ASSERT_NO_FATAL_FAILURE(goldentest::CheckGolden("content", "battle_" + style, renderer, shot));

        // Independent of the golden file: the sky is the fog colour, the group stands out of it.
        int pw = 0, ph = 0;
        std::vector<uint8_t> px;
        ASSERT_TRUE(engine::Renderer::backend().ReadPixels(pw, ph, px));
        auto at = [&](int x, int yFromTop) {
            // Four bytes per pixel: in a picture 100 wide, x 10 and y 2 give (2 * 100 + 10) * 4 =
            // 840.
            const size_t i = (static_cast<size_t>(yFromTop) * pw + x) * 4;  // rows come top first
            return glm::ivec3(px[i], px[i + 1], px[i + 2]);
        };
        const engine::Color fog = engine::RenderSettings::fogColor();
        const glm::ivec3 sky = at(pw / 2, 4);
        // The fog colour runs from 0 to 1 and the pixels from 0 to 255, hence the scaling; the
        // tolerance of 3 absorbs rounding.
        EXPECT_NEAR(sky.r, fog.r * 255, 3);
        EXPECT_NEAR(sky.b, fog.b * 255, 3);
        int differing = 0;
        // Samples every sixth pixel of a window from 30 to 60 percent of the height and 20 to 80
        // percent of the width, where the group is expected.
        for (int y = ph * 3 / 10; y < ph * 6 / 10; y += 6)
            for (int x = pw / 5; x < pw * 4 / 5; x += 6) {
                const glm::ivec3 p = at(x, y);
                // The comparison is made before the addition, so a sample adds 0 or 1. Channel
                // differences of 25, 20 and 20 sum to 65 and count; 20, 20 and 20 make exactly 60
                // and do not.
                differing += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 60;
            }
        EXPECT_GT(differing, 150) << "the middle of the picture shows the group, not fog";
    }
}

}  // namespace
