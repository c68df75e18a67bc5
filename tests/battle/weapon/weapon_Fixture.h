#pragma once

// A small shooting range on the headless host: a main camera at the origin looking down +Z, the
// battle camera component, a game mode that allows firing, and helpers that build a gun, boxes on
// the target layer and target components, all in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/targets/FailGameTarget.h"
#include "battle/modes/GameModeBase.h"
#include "battle/targets/HitTarget.h"
#include "battle/weapon/MagazineBullet.h"
#include "battle/targets/ObstacleTarget.h"
#include "battle/weapon/WeaponBase.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/weapon/WeaponGlock.h"
#include "battle/weapon/WeaponRifle.h"
#include "battle/weapon/WeaponShotgun.h"
#include "battle/weapon/WeaponTypes.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "app/startup/StartupTypes.h"

namespace weapon_test {

/// Counts the "OnHit" messages that reach its object (or, sent upwards, its descendants).
class HitCounter : public engine::Behaviour {
public:
    int hits = 0;
    float lastDamage = 0.0f;
    glm::vec3 lastPoint{0.0f};
    void OnHit(const engine::Args& args)
    {
        ++hits;
        lastDamage = engine::ArgFloat(args, 0);
        lastPoint = engine::ArgVec3(args, 1);
    }
};

/// A mode whose permissions a test sets.
class TestMode : public GameModeBase {
public:
    bool allowFire = true;
    bool allowAim = true;
    bool IsAllowFire() override { return allowFire; }
    bool IsAllowAim() override { return allowAim; }
    // Sturdy targets: a test hit never kills one unless the test says so.
    float GetHitTargetHP(HitTarget*) override { return 1000.0f; }
    float GetHitObstacleHP() override { return 1000.0f; }
};

/// The attachment proxy, seeded through the record's equip-slot text.
inline std::shared_ptr<PlayerPendantProxy> SeedPendants(const std::string& equipText)
{
    GameDB::RegisterProxy(&GameDB::PlayerPendantProxy);
    auto& data = ClientDataManager::Instance().SimpleData;
    if (!data) data = std::make_shared<PlayerSimpleData>();
    data->EquipPendantIdList = NullableString(equipText);
    auto pendants = std::make_shared<PlayerPendantProxy>();
    pendants->Init();
    GameDB::Instance().PlayerPendantProxy = pendants;
    return pendants;
}

inline void RegisterTestTypes()
{
    static bool done = false;
    if (done) return;
    done = true;
    engine::Reflect<HitCounter>("WeaponTestHitCounter").Base<engine::Behaviour>().Method("OnHit", &HitCounter::OnHit);
}

/// A gun row with round numbers: 600 shots a minute (0.1 s), 30 cartridges, spread 0.
inline Configs::WeaponData Row(const std::string& animation = "pistol")
{
    Configs::WeaponData r;
    r.id = 1;
    r.weaponType = 1;
    r.animation = animation;
    r.damage = 10.0f;
    r.ammo = 1;
    r.firingRate = 600.0f;
    r.capacity = 30.0f;
    r.replacementTime = 1.5f;
    r.maxAccuracy = 0.0f;
    r.minAccuracy = 0.0f;
    r.diffusion = 0.0f;
    r.recovery = 0.0f;
    return r;
}

class WeaponTest : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        engine::HeadlessOptions options;
        options.frameTime = kDt;
        mHost = std::make_unique<engine::HeadlessHost>(options);
        RegisterStartupTypes();
        RegisterWeaponTypes();
        RegisterTestTypes();
        engine::Physics::ResetSettings();
        engine::RandomSource::SeedGame(11);
        WeaponCameraControl::ResetStatics();
        mHitLayer = engine::LayerMask::NameToLayer("HitTarget");

        engine::GameObject* camObj = engine::GameObject::Create("weapon_camera");
        camObj->SetTag("MainCamera");
        mCamera = camObj->AddComponent<engine::Camera>();
        mControl = camObj->AddComponent<WeaponCameraControl>();
        WeaponCameraControl::centerX = static_cast<float>(engine::Screen::width() / 2);
        WeaponCameraControl::centerY = static_cast<float>(engine::Screen::height() / 2);
        mMode = std::make_unique<TestMode>();
    }

    void TearDown() override
    {
        mMode.reset();
        GameModeBase::inst = nullptr;
        GameDB::Instance().PlayerPendantProxy.reset();
        GameConfigManager::Instance().Clear();
        WeaponCameraControl::ResetStatics();
        EventManger::Instance().Uninit();
        mHost.reset();
        engine::Runtime::Reset();
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) mHost->Step();
    }

    /// A box collider at z on the given layer (Default when -1), unit size unless given.
    engine::GameObject* Box(const std::string& name, float z, int layer = -1, glm::vec3 size = glm::vec3(1.0f))
    {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(glm::vec3(0.0f, 0.0f, z));
        go->SetLayer(layer < 0 ? 0 : layer);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }

    /// A box on the target layer carrying component T and a hit counter.
    template <class T>
    T* Target(const std::string& name, float z, bool dead = false, glm::vec3 size = glm::vec3(1.0f))
    {
        engine::GameObject* go = Box(name, z, mHitLayer, size);
        go->AddComponent<HitCounter>();
        T* t = go->AddComponent<T>();
        if (dead) t->SetDead(true);
        return t;
    }

    static HitCounter* Counter(engine::Component* c) { return c->gameObject()->GetComponent<HitCounter>(); }
    static HitCounter* Counter(engine::GameObject* g) { return g->GetComponent<HitCounter>(); }

    /// The clip names the gun's animator plays: idle is the default state, so the gun is ready.
    static std::shared_ptr<engine::AnimatorController> Controller(const std::string& prefix)
    {
        std::string error;
        const std::string text = R"({"parameters": [{"name": "triggerDown", "type": "bool"},
            {"name": "reload", "type": "bool"}, {"name": "bringUp", "type": "bool"},
            {"name": "gameStarted", "type": "bool"}, {"name": "uiStart", "type": "bool"},
            {"name": "uiShoot", "type": "bool"}],
          "layers": [{"name": "Base", "defaultState": "idle", "states": [
            {"name": "idle", "loop": true, "clip": {"name": ")" +
                                 prefix + R"(_idle", "length": 1, "loop": true}},
            {"name": "down", "clip": {"name": ")" +
                                 prefix + R"(_down", "length": 1}}]}]})";
        auto c = engine::AnimatorController::FromText(text, error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    /// A magazine template: two top cartridges at x -0.1 / 0.1, spacing 0.2, powerful twins.
    static std::shared_ptr<engine::Template> MagazineTemplate()
    {
        const std::string text = R"({"id": 1, "name": "mag", "components": [{"type": "MagazineBullet", "fields": {
            "leftBullet": {"ref": 2}, "rightBullet": {"ref": 3}, "leftPowerfulBullet": {"ref": 4},
            "rightPowerfulBullet": {"ref": 5}, "distance": 0.2}}],
          "children": [
            {"id": 2, "name": "L", "transform": {"position": [-0.1, 0, 0]}},
            {"id": 3, "name": "R", "transform": {"position": [0.1, 0, 0]}},
            {"id": 4, "name": "LP", "transform": {"position": [-0.1, 0, 0]}},
            {"id": 5, "name": "RP", "transform": {"position": [0.1, 0, 0]}}]})";
        std::string error;
        auto t = engine::Template::FromText(text, "mag.prefab.json", error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    /// A gun of class T built like a template: "camera", "Body/muzzleFX/flash", "bulletFX", an
    /// animator on the root; configured from row when given.
    template <class T>
    T* Gun(const Configs::WeaponData& row, bool withMagazine = false, const std::string& name = "gun")
    {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        engine::GameObject::Create("camera", go->transform());
        engine::GameObject* body = engine::GameObject::Create("Body", go->transform());
        engine::GameObject* muzzle = engine::GameObject::Create("muzzleFX", body->transform());
        engine::GameObject::Create("flash", muzzle->transform())->AddComponent<engine::ParticleSystem>();
        engine::GameObject::Create("bulletFX", go->transform())->AddComponent<engine::ParticleSystem>();
        go->AddComponent<engine::Animator>()->SetController(
            Controller(std::is_same_v<T, WeaponShotgun> ? "shotgun" : row.animation));
        T* gun = go->AddComponent<T>();
        gun->minFireSoundPitch = gun->maxFireSoundPitch = 1.0f;
        if (withMagazine) gun->magazineTemplate = MagazineTemplate();
        go->SetActive(true);
        gun->SetConfig(row);
        return gun;
    }

    /// Destroys a gun, taking the main camera back out of it first.
    void DropGun(WeaponBase* gun)
    {
        mCamera->transform()->SetParent(nullptr, true);
        engine::Object::DestroyImmediate(gun->gameObject());
    }

    /// Starts a sub-level: "GAME_START" then "SUB_LEVEL_BEGIN", the finger down.
    void BeginFiring()
    {
        EventManger::Instance().Trigger(GameEvent::GAME_START, {engine::Value(1), engine::Value(2)});
        EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {engine::Value(0)});
        WeaponCameraControl::isMouseDown = true;
    }

    std::unique_ptr<engine::HeadlessHost> mHost;
    std::unique_ptr<TestMode> mMode;
    engine::Camera* mCamera = nullptr;
    WeaponCameraControl* mControl = nullptr;
    int mHitLayer = -1;
};

}  // namespace weapon_test
