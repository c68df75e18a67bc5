// The gun viewer's model stays in its frame: the picture sits on the stage, clear of the level
// switches, and each of the guns, stepped through with the switch and turned by drags, keeps every
// corner of its meshes inside the preview camera's view.

#include "viewer_Fixture.h"

#include "engine/platform/HeadlessHost.h"
#include "engine/render/scene/MeshFilter.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/layout/RectTransform.h"

#include <algorithm>

namespace {

using namespace viewer_test;

struct Box {
    float x0, y0, x1, y1;
};

Box WorldBox(const char* path)
{
    engine::GameObject* go = gametest::GameWorld::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {};
    glm::vec3 c[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

bool Inside(const Box& in, const Box& out)
{
    return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
}
bool Apart(const Box& a, const Box& b)
{
    return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

/// How far the model's mesh corners reach outside the camera's view (0 when all are inside), in
/// viewport units.
float Spill(engine::Camera& camera, engine::GameObject& model)
{
    float spill = 0.0f;
    for (engine::MeshFilter* f : model.GetComponentsInChildren<engine::MeshFilter>(false)) {
        const auto& mesh = f->sharedMesh();
        if (!mesh) continue;
        const engine::Bounds& b = mesh->bounds();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 v = camera.WorldToViewportPoint(f->transform()->TransformPoint(corner));
            if (v.z <= 0.0f) return 1.0f;
            spill = std::max({spill, -v.x, v.x - 1.0f, -v.y, v.y - 1.0f});
        }
    }
    return spill;
}

/// The model's picture and its drag area lie on the stage and off the level switches.
void ExpectPictureOnStage()
{
    const Box stage = WorldBox("SelectGun/GunPropertyView/Stage");
    const Box picture = WorldBox("SelectGun/GunPropertyView/ModelImage");
    const Box touch = WorldBox("SelectGun/GunPropertyView/IconBtn");
    EXPECT_TRUE(Inside(picture, stage)) << "the model's picture " << picture.x0 << ".." << picture.x1 << " x " << picture.y0
                                        << ".." << picture.y1 << " leaves the stage " << stage.x0 << ".." << stage.x1
                                        << " x " << stage.y0 << ".." << stage.y1;
    for (const std::string sw : {"SelectGun/SwitchLeftButton", "SelectGun/SwitchRightButton"}) {
        EXPECT_TRUE(Apart(picture, WorldBox(sw.c_str()))) << "the model's picture covers " << sw;
        EXPECT_TRUE(Apart(touch, WorldBox(sw.c_str()))) << "the model's drag area covers " << sw;
    }
}

class ViewerFrame : public ViewerTest {};

TEST_F(ViewerFrame, EveryGunTurnsInsideItsStageClearOfTheSwitches)
{
    Seed seed;
    seed.best = 40;
    seed.equipped = 1;
    ASSERT_NO_FATAL_FAILURE(Boot(seed));
    ASSERT_NO_FATAL_FAILURE(OpenViewer());
    glm::vec2 middle;
    ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*gametest::GameWorld::Find("SelectGun/GunPropertyView/IconBtn"), middle));
    const uint32_t top = Mix().GunMaxLevel();
    for (uint32_t level = 1; level <= top; ++level) {
        if (level > 1) {
            ASSERT_TRUE(world->Tap("SelectGun/SwitchRightButton"));
        }
        world->RunFrames(6);
        ASSERT_EQ(Text(Panel().LevelText), std::to_string(level));
        // Both switches show from level 2 on.
        if (level == 2) ExpectPictureOnStage();
        engine::GameObject* model = Panel().GetWeapon();
        ASSERT_NE(model, nullptr) << "level " << level;
        auto* camera = Viewer()->GetWeaponCamera()->gameObject()->GetComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        float worst = 0.0f;
        // Eight drags of a sixth of the stage each turn the gun through every side.
        for (int turn = 0; turn < 8; ++turn) {
            world->host().Drag(middle - glm::vec2(30.0f, 0.0f), middle + glm::vec2(30.0f, 0.0f), 3);
            world->RunFrames(2);
            worst = std::max(worst, Spill(*camera, *model));
        }
        EXPECT_LE(worst, 0.0f) << "gun " << level << " reaches " << worst << " of its picture outside it";
    }
}

}  // namespace
