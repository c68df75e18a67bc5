// Offscreen GL pictures of three gun families in the hand, drawn by the gun camera over a style
// scene with a target group ahead, and the crosshair over the group; compared with the committed
// pictures. GAME_UPDATE_GOLDEN=1 rewrites them (look at them before committing).

#include "weapon_Fixture.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/ShippedTables.h"

#include <cmath>
#include <string>

#include "battle/weapon/FrontSight.h"
#include "collection/economy/PlayerMixProxy.h"
#include "engine/core/Scene.h"
#include "engine/ui/widgets/Image.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "framework/pools/ResourceManager.h"
#include "tests/support/BuildPaths.h"

namespace {

using goldentest::kScreenHeight;
using goldentest::kScreenWidth;

// Reports whichever gun number the test last stored, so one proxy can stay registered in GameDB
// while the test switches between guns.
class EquippedMix : public PlayerMixProxy {
public:
    uint32_t gun = 1;
    uint32_t GetCurEquipGun() const override { return gun; }
};

// Gives null when the template cannot be loaded. Stage ignores the result, so a missing model
// leaves its slot empty and shows up only in the picture comparison.
engine::GameObject* Place(const std::string& path, engine::Transform* slot)
{
    auto tpl = engine::Resources::Load<engine::Template>(path);
    return tpl ? engine::Instantiate(*tpl, slot, false) : nullptr;
}

class WeaponGolden : public weapon_test::WeaponTest {
protected:
    // The base set-up must come first, because it makes the host and the camera that are altered
    // here. A skip or a failed assertion returns at once and the test body does not run, but
    // TearDown still does.
    void SetUp() override
    {
        weapon_test::WeaponTest::SetUp();
        if (!goldentest::InstallOffscreenGl(mRenderer, mGlError)) GTEST_SKIP() << "offscreen GL unavailable: " << mGlError;
        engine::RenderSettings::ResetState();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        // Cleared after the root changes, so that later loads resolve against the source resources
        // and not against templates cached earlier.
        engine::Resources::ClearCache();
        engine::Screen::SetSize(kScreenWidth, kScreenHeight);
        engine::TweenManager::Install();
        const std::string failed = gametest::ReadShippedTables({"CfgWeapon", "CfgMuzzleFX"});
        ASSERT_TRUE(failed.empty()) << failed;
        mMix = std::make_shared<EquippedMix>();
        // GameDB is a singleton and outlives the test, and the base TearDown does not release this
        // proxy, so the TearDown below has to.
        GameDB::Instance().PlayerMixProxy = mMix;
        // The fixture's camera becomes the gun camera of the battle scene: gun layer only, over
        // the world camera that the gun takes into its eye.
        mCamera->gameObject()->SetTag("Untagged");
        mCamera->depth = 1;
        mCamera->fieldOfView = 60;
        mCamera->cullingMask = 1u << engine::LayerMask::NameToLayer("Weapon");
        // Clearing only the depth keeps the colours the world camera has already drawn, while
        // world geometry can no longer hide the gun.
        mCamera->gameObject()->AddComponent<engine::CameraClear>()->clearFlags = engine::CameraClearFlags::Depth;
        engine::GameObject* world = engine::GameObject::Create("HallCamera", mCamera->transform());
        world->SetTag("MainCamera");
        mWorld = world->AddComponent<engine::Camera>();
        mWorld->fieldOfView = 60;
        // The complement takes in every layer except Weapon and layer 5, so the gun is drawn by
        // the gun camera alone.
        mWorld->cullingMask = ~((1u << engine::LayerMask::NameToLayer("Weapon")) | (1u << 5));
        auto* clear = world->AddComponent<engine::CameraClear>();
        clear->clearFlags = engine::CameraClearFlags::SolidColor;
    }
    // Undoes this class's additions before the base destroys the host. It must also cope with a
    // SetUp that stopped early.
    void TearDown() override
    {
        GameDB::Instance().PlayerMixProxy.reset();
        engine::SceneManager::Reset();
        engine::Renderer::ResetState();
        engine::RenderSettings::ResetState();
        engine::Resources::ClearCache();
        weapon_test::WeaponTest::TearDown();
    }

    /// Style 1, path 1, node 2, group 14 ahead as the director fills it.
    bool Stage(std::string& error)
    {
        // Additive, so that the cameras built in SetUp survive the load.
        engine::Scene* scene = engine::SceneManager::LoadSceneImmediate("scene/style1", engine::LoadSceneMode::Additive);
        if (!scene) {
            error = "no style scene";
            return false;
        }
        engine::Transform* n = scene->GetRootGameObjects().front()->transform()->Find("CameraPath1/Node2");
        if (!n) {
            error = "no node";
            return false;
        }
        // The world camera is a child of this one at this point, so it moves to the node as well.
        mCamera->transform()->SetPositionAndRotation(n->position(), n->rotation());
        mWorld->GetComponent<engine::CameraClear>()->backgroundColor = engine::RenderSettings::fogColor();
        auto tpl = engine::Resources::Load<engine::Template>("hit_group_normal/target_group_14");
        if (!tpl) {
            error = "no group";
            return false;
        }
        engine::GameObject* g = engine::Instantiate(*tpl, n->position() + 15.0f * n->forward(), n->rotation());
        // A separate counter for each kind numbers the slots in child order. The third "target_"
        // slot gets hit_target_3, while obstacles go up in fours: obstacle_4, then obstacle_8. The
        // prefix must match at position 0, so "Xtarget_1" is not taken for a "target_" slot.
        int model = 1, obstacle = 1, xtarget = 1;
        for (int i = 0; i < g->transform()->childCount(); ++i) {
            engine::Transform* slot = g->transform()->GetChild(i);
            const std::string name = slot->gameObject()->name();
            if (name.rfind("target_", 0) == 0) Place("hit_target_normal/hit_target_" + std::to_string(model++), slot);
            else if (name.rfind("obstacle_", 0) == 0) Place("Obstacle/obstacle_" + std::to_string(obstacle++ * 4), slot);
            else if (name.rfind("Xtarget_", 0) == 0) Place("Xtarget/Xtarget_" + std::to_string(xtarget++), slot);
        }
        return true;
    }

    std::shared_ptr<EquippedMix> mMix;
    // Not owned here. The gun takes this camera's object into its own hierarchy, so it must be
    // moved back before a gun is destroyed.
    engine::Camera* mWorld = nullptr;
    std::string mRenderer, mGlError;
};

// Each case builds a gun and a crosshair from shipped data, checks the geometry, compares the
// picture and then clears up for the next case, all in one loaded scene.
TEST_F(WeaponGolden, ThreeGunFamiliesInTheHandWithTheCrosshairOverTheGroup)
{
    std::string error;
    ASSERT_TRUE(Stage(error)) << error;

    struct Case {
        uint32_t gun;
        const char* name;
    };
    // The numbers are row keys in CfgWeapon. The names end up in the picture names, such as
    // "weapon_pistol", so renaming one changes which picture is compared.
    const Case cases[] = {{6, "pistol"}, {22, "shotgun"}, {29, "rifle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mMix->gun = c.gun;
        const Configs::WeaponData* row = GameConfigManager::Instance().CfgWeapon->Item(static_cast<long long>(c.gun));
        ASSERT_NE(row, nullptr);
        auto tpl = engine::Resources::Load<engine::Template>("weapons/" + row->model);
        ASSERT_TRUE(tpl);
        engine::GameObject* go = engine::Instantiate(*tpl, mCamera->transform(), false);
        WeaponBase* gun = go->GetComponent<WeaponBase>();
        gun->SetConfig(*row);
        WeaponBase::ChangeGunEffect(go, row->weaponType);
        auto sightTpl = engine::Resources::Load<engine::Template>("Builds/gameplay/FrontSight");
        ASSERT_TRUE(sightTpl);
        engine::GameObject* sight = engine::Instantiate(*sightTpl);
        // Triggered only once the gun and crosshair exist, so that both can hear it. The magazine
        // stays hidden until this event.
        EventManger::Instance().Trigger(GameEvent::GAME_START, {engine::Value(1), engine::Value(2)});
        // The aim a little up and right of the centre, on the group.
        WeaponCameraControl::centerX = kScreenWidth * 0.56f;
        WeaponCameraControl::centerY = kScreenHeight * 0.5f;
        // Despite the names, minAccuracy is the wide resting spread and maxAccuracy the tight one,
        // so this starts the crosshair at rest.
        WeaponCameraControl::SetAccuracy(row->minAccuracy, row->maxAccuracy, row->minAccuracy);
        Step(1);
        // From the first frame the arms stand apart by the gun's resting spread (the shotgun's
        // wide one most of all), before any touch.
        FrontSight* crosshair = sight->GetComponentInChildren<FrontSight>();
        ASSERT_NE(crosshair, nullptr);
        ASSERT_EQ(crosshair->FSCrossList.size(), 4u);
        // Taking away the base distance leaves only the offset that the spread adds.
        const float arm = crosshair->FSCrossList[1]->transform()->localPosition().x - crosshair->baseDistance();
        // Projects the spread angle onto the screen, where 30 degrees is half the camera's field
        // of view of 60. With a height of 1000 and a spread of 5 degrees, this gives 500 x 0.0875
        // / 0.5774, about 76 pixels.
        const float resting =
            kScreenHeight * 0.5f * std::tan(glm::radians(row->minAccuracy)) / std::tan(glm::radians(30.0f));
        EXPECT_NEAR(arm, resting, 1.0f);
        if (c.gun == 22) {
            EXPECT_GT(arm, 40.0f);
        }
        Step(39);  // the gun takes the world camera, its idle pose settles, the icons load
        ASSERT_EQ(mWorld->transform()->parent(), go->transform()->Find("camera"));
        ASSERT_NE(gun->magazine(), nullptr);
        EXPECT_EQ(gun->magazine()->VisibleCount(), std::min(gun->magazineCapacity, 22));
        EXPECT_TRUE(gun->magazine()->gameObject()->activeInHierarchy());
        engine::Renderer::RenderNow();

        goldentest::Shot shot;
        // A fatal failure inside the helper returns only from the helper. The wrapper stops the
        // test as well, so an unfilled shot is not read below.
        ASSERT_NO_FATAL_FAILURE(goldentest::CheckGolden("battle", std::string("weapon_") + c.name, mRenderer, shot));

        // Independent of the golden file: the gun fills the lower right, and the crosshair is drawn.
        auto at = [&](int x, int yFromTop) {
            // Four bytes a pixel, rows counted from the top. In a picture 100 wide, pixel (2, 1)
            // starts at (100 + 2) x 4 = 408.
            const size_t i = (static_cast<size_t>(yFromTop) * shot.width + x) * 4;
            return glm::ivec3(shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]);
        };
        const glm::ivec3 sky = at(kScreenWidth / 2, 4);
        int gunPixels = 0;
        for (int y = kScreenHeight * 6 / 10; y < kScreenHeight; y += 5)
            for (int x = kScreenWidth / 2; x < kScreenWidth; x += 5) {
                const glm::ivec3 p = at(x, y);
                // Adds one when the channel differences total more than 60: 30 + 20 + 15 counts,
                // 20 + 20 + 20 does not.
                gunPixels += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 60;
            }
        EXPECT_GT(gunPixels, 200);

        WeaponCameraControl::centerX = 0;
        // The world camera sits inside the gun by now and would be destroyed with it, leaving the
        // next case without one.
        mWorld->transform()->SetParent(mCamera->transform(), false);
        engine::Object::DestroyImmediate(go);
        engine::Object::DestroyImmediate(sight);
    }
}

}  // namespace
