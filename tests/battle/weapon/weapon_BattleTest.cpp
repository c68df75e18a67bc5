// A scripted player wins a stage-2 level battle on the shipped world with the real gun: the gun is
// shown through "PREVIEW_WEAPON", the finger goes down and drags the aim onto the nearest live
// target through the real pointer input, and the gun fires, reloads and kills by itself.

#include "tests/battle/support/ShippedWorld.h"
#include "tests/battle/support/ThumbDrag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/weapon/FrontSight.h"
#include "battle/weapon/WeaponAimAssist.h"
#include "battle/weapon/WeaponAutoAim.h"
#include "battle/weapon/WeaponBase.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/weapon/WeaponPreview.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/widgets/Image.h"
#include "framework/services/Log.h"

namespace {

class ScriptedPlayerBattle : public battle_test::ShippedWorld {
protected:
    void SetUp() override
    {
        ShippedWorld::SetUp();
        WeaponPreview::Install();
    }

    void InstallTables() override
    {
        ShippedWorld::InstallTables();
        // The real guns and muzzle effects, so the shown gun is configured from its shipped row.
        ReadShippedTables({"CfgWeapon", "CfgMuzzleFX"});
    }

    /// The finger's next position: a drag step towards the first live target.
    glm::vec2 NextFinger(const glm::vec2& finger)
    {
        engine::GameObject* aim = FirstLiveTarget();
        return battle_test::DragStepTowards(finger, aim ? aim->transform() : nullptr);
    }

    /// One reload as the gun announced it.
    struct Reload {
        float seconds;
        bool cameraMoving;
    };
    /// What the scripted player saw of one battle.
    struct Play {
        bool won = false;
        std::vector<Reload> reloads;
        float highestPunch = 0.0f;
        int redFramesOnTarget = 0;
        int whiteFramesOnTarget = 0;
        float narrowestArmsFiring = 1e9f, widestArmsFiring = 0.0f;
        int armsOffTheSpread = 0;
    };

    /// Plays the level battle with the finger: down, dragging the aim onto the nearest live
    /// target, lifted and put down again when the thumb runs off the glass. The crosshair view
    /// is the battle's own template.
    Play PlayTheBattle(WeaponBase* gun)
    {
        Play play;
        auto sightTemplate = engine::Resources::Load<engine::Template>("Builds/gameplay/FrontSight");
        EXPECT_TRUE(sightTemplate);
        engine::GameObject* sightObject = sightTemplate ? engine::Instantiate(*sightTemplate) : nullptr;
        FrontSight* sight = sightObject ? sightObject->GetComponent<FrontSight>() : nullptr;
        EXPECT_NE(sight, nullptr);
        EventManger::Instance().Register(
            GameEvent::WEAPON_RELOAD, EventFunc::Keyed(this, 903, [&](const engine::Args& a) {
                play.reloads.push_back({engine::ArgFloat(a, 0), WeaponCameraControl::IsMoving()});
            }));
        StartBattle(GamePlayType::Stage, GameModeType::Level);

        WeaponCameraControl* camera = WeaponCameraControl::instance();
        glm::vec2 finger(320.0f, 300.0f);
        mHost->PointerDown(finger);
        int offFrames = 0;
        float recent[3] = {0.0f, 0.0f, 0.0f};
        bool lastTrigger = false;
        for (int frame = 0; frame < 20000 && !play.won; ++frame) {
            if (Count("GAME_FAILED") > 0) break;
            play.won = Count("LEVEL_FINISH") == 1;
            glm::vec2 next = NextFinger(finger);
            if (next.x < 0 || next.y < 0 || next.x > 640 || next.y > 1200) {
                // The thumb ran off the glass: lift it and put it down again in the middle.
                mHost->PointerUp(finger);
                mHost->Step();
                finger = next = glm::vec2(320.0f, 600.0f);
                mHost->PointerDown(finger);
            }
            if (next != finger) {
                mHost->PointerMove(next);
                finger = next;
            }
            mHost->Step();
            play.highestPunch = std::max(play.highestPunch, gun->punchAngle());
            if (!sight || !camera || sight->FSCrossList.empty()) continue;
            // The crosshair draws once a frame with the spread the camera read in that frame: it
            // may lag the gun by a frame or two, but never stays away from it.
            const float spread = camera->ComputeCrossHairSpread();
            const bool trigger = camera->IsTriggerDown();
            engine::Image* arm = sight->FSCrossList[1].Get();  // the right arm
            const float armAt = arm->transform()->localPosition().x - sight->baseDistance();
            recent[frame % 3] = spread;
            const auto [low, high] = std::minmax({recent[0], recent[1], recent[2]});
            offFrames = armAt < low - 1.0f || armAt > high + 1.0f ? offFrames + 1 : 0;
            if (offFrames > 3) ++play.armsOffTheSpread;
            const bool held = trigger && lastTrigger;
            lastTrigger = trigger;
            if (held) {
                const engine::Color c = arm->color();
                (c.r == 1.0f && c.g == 0.0f && c.b == 0.0f ? play.redFramesOnTarget : play.whiteFramesOnTarget)++;
                play.narrowestArmsFiring = std::min(play.narrowestArmsFiring, armAt);
                play.widestArmsFiring = std::max(play.widestArmsFiring, armAt);
            }
        }
        mHost->PointerUp(finger);
        mHost->Step();
        EventManger::Instance().Unregister(GameEvent::WEAPON_RELOAD, EventFunc::Keyed(this, 903, {}));
        if (sightObject) engine::Object::Destroy(sightObject);
        return play;
    }

    /// What every won battle shows of the gun's reloads, punch and crosshair.
    void ExpectTheGunBehaved(const Play& play, const WeaponBase& gun, const Configs::WeaponData& row)
    {
        int moves = 0, empties = 0;
        for (const Reload& r : play.reloads) {
            // A camera move reloads for its 2 s; an empty magazine for the gun's own time.
            EXPECT_FLOAT_EQ(r.seconds, r.cameraMoving ? 2.0f : row.replacementTime) << r.cameraMoving;
            (r.cameraMoving ? moves : empties)++;
        }
        EXPECT_GE(moves, 4) << "every camera move between sub-levels reloads";
        EXPECT_EQ(gun.magazineReloadTime, row.replacementTime);
        EXPECT_GT(play.highestPunch, 0.0f);
        EXPECT_LE(play.highestPunch, row.B_UpMax);
        EXPECT_GT(play.redFramesOnTarget, 0);
        EXPECT_EQ(play.whiteFramesOnTarget, 0) << "the arms turn red while the aim is on a target";
        EXPECT_EQ(play.armsOffTheSpread, 0) << "the arms follow the gun's spread every frame";
        EXPECT_GT(play.widestArmsFiring - play.narrowestArmsFiring, 5.0f) << "the arms move while the gun fires";
        (void)empties;
    }
};

TEST_F(ScriptedPlayerBattle, AScriptedPlayerWinsAStageTwoLevelBattleWithTheRealGun)
{
    ASSERT_TRUE(BootGameScene(2, 23));  // the first assault rifle
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(23u)});
    auto* gun = dynamic_cast<WeaponBase*>(Director().currentWeaponBehaviour());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject()->name().rfind("rifle_01", 0), 0u);
    auto& trace =
        Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::SUB_LEVEL_FINISH, GameEvent::LEVEL_FINISH, GameEvent::GAME_FAILED});
    mShooting = false;  // the gun does the shooting
    const Play play = PlayTheBattle(gun);
    ASSERT_TRUE(play.won) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("LEVEL_FINISH"), 1) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("GAME_FAILED"), 0) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("SUB_LEVEL_FINISH 1"), 5);
    EXPECT_GE(mKills.size(), 13u);
    EXPECT_GE(gun->shotCount(), static_cast<int>(mKills.size()));
    ExpectTheGunBehaved(play, *gun, *GameConfigManager::Instance().CfgWeapon->Item(23));
    EXPECT_EQ(Director().currentWeaponBehaviour(), gun);
    RecordProperty("shots", gun->shotCount());
    RecordProperty("kills", static_cast<int>(mKills.size()));
    RecordProperty("reloads", static_cast<int>(play.reloads.size()));
    RecordProperty("battleSeconds", mTimes.empty() ? 0 : static_cast<int>(mTimes.back().first));
}

TEST_F(ScriptedPlayerBattle, AGunWithoutATableRowFiresWithTheFirstRowsStatsAndWinsStageTwo)
{
    ASSERT_TRUE(BootGameScene(2, 1));
    std::vector<std::string> warnings;
    Log::SetSink([&](LogType type, const std::string& line, const engine::Object*) {
        if (type == LogType::Error) mErrors.push_back(line);
        if (type == LogType::Warning && line.find("999") != std::string::npos) warnings.push_back(line);
    });
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(999u)});
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(999u)});  // logged once
    mHost->Step(2);
    auto* gun = dynamic_cast<WeaponBase*>(Director().currentWeaponBehaviour());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject()->name().rfind("template_gun", 0), 0u);
    EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // Gun 1's row: 240 shots a minute, 12 cartridges, 1.4 s to reload.
    EXPECT_FLOAT_EQ(gun->shootPerMinute, 240.0f);
    EXPECT_EQ(gun->magazineCapacity, 12);
    EXPECT_FLOAT_EQ(gun->magazineReloadTime, 1.4f);
    auto& trace = Trace({GameEvent::SUB_LEVEL_FINISH, GameEvent::LEVEL_FINISH, GameEvent::GAME_FAILED});
    mShooting = false;
    const Play play = PlayTheBattle(gun);
    ASSERT_TRUE(play.won) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("GAME_FAILED"), 0);
    EXPECT_GE(gun->shotCount(), static_cast<int>(mKills.size()));
    ExpectTheGunBehaved(play, *gun, *GameConfigManager::Instance().CfgWeapon->Item(1));
}

TEST_F(ScriptedPlayerBattle, TheShippedSceneHasTheAimAssistOnAndItFollowsAMovingTargetUnderTheFinger)
{
    ASSERT_TRUE(BootGameScene(2));
    const auto assists = engine::GameObject::FindObjectsOfType<WeaponAimAssist>(true);
    const auto autoAims = engine::GameObject::FindObjectsOfType<WeaponAutoAim>(true);
    ASSERT_EQ(assists.size(), 1u);
    ASSERT_EQ(autoAims.size(), 1u);
    EXPECT_TRUE(assists[0]->isActiveAndEnabled());
    EXPECT_FALSE(autoAims[0]->enabled()) << "the auto aim stays off";

    mShooting = false;
    StartBattle(GamePlayType::Stage, GameModeType::Level);
    ASSERT_TRUE(RunShooting([] { return FirstLiveTarget() != nullptr; }, 600));
    engine::Camera* eye = engine::Camera::main();
    ASSERT_NE(eye, nullptr);
    // A target of the shipped models right ahead, the aim on it, the finger down.
    auto tpl = engine::Resources::Load<engine::Template>("hit_target_normal/hit_target_1");
    ASSERT_TRUE(tpl);
    engine::Transform* view = eye->transform();
    const glm::vec3 start = view->position() + 8.0f * view->forward();
    engine::GameObject* mover = engine::Instantiate(*tpl, start, view->rotation());
    HitTarget* target = mover->GetComponent<HitTarget>();
    ASSERT_NE(target, nullptr);
    mHost->Step(2);
    // It starts to move: a target counts as moving once it is a unit away from where it began.
    const glm::vec3 moved0 = start + 1.5f * view->right();
    mover->transform()->SetPosition(moved0);
    mHost->Step(2);
    ASSERT_TRUE(target->moving());
    engine::Transform* model = target->hitTarget ? target->hitTarget->transform() : mover->transform();
    const glm::vec3 onScreen = eye->WorldToScreenPoint(model->position());
    WeaponCameraControl::centerX = onScreen.x;
    WeaponCameraControl::centerY = onScreen.y;
    mHost->PointerDown({320.0f, 600.0f});
    mHost->Step();
    float followed = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        const float before = eye->WorldToScreenPoint(mover->transform()->position()).x;
        const float aimBefore = WeaponCameraControl::centerX;
        mover->transform()->SetPosition(moved0 + static_cast<float>(frame) * 0.05f * view->right());
        mHost->Step();
        const float moved = eye->WorldToScreenPoint(mover->transform()->position()).x - before;
        if (frame > 1) {
            // followSpeed 1: the aim moves with the target's screen position.
            EXPECT_NEAR(WeaponCameraControl::centerX - aimBefore, moved, 0.5f) << frame;
            followed += WeaponCameraControl::centerX - aimBefore;
        }
    }
    EXPECT_GT(followed, 20.0f);
    mHost->PointerUp({320.0f, 600.0f});
    mHost->Step();
}

TEST_F(ScriptedPlayerBattle, APreviewSwapsGunsWithoutLosingTheCameraAndABadIdShowsTheTemplateGun)
{
    ASSERT_TRUE(BootGameScene(2, 12));
    engine::Camera* main = engine::Camera::main();
    ASSERT_NE(main, nullptr);
    auto shown = [&] { return dynamic_cast<WeaponBase*>(Director().currentWeaponBehaviour()); };
    auto& bus = EventManger::Instance();

    bus.Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(12u), engine::Value(true)});
    WeaponBase* smg = shown();
    ASSERT_NE(smg, nullptr);
    EXPECT_EQ(smg->gameObject()->name().rfind("smg_01", 0), 0u);
    EXPECT_EQ(smg->transform()->parent(), Director().WeaponCamera()->transform());
    EXPECT_EQ(smg->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(smg->magazineCapacity, 30);
    mHost->Step();
    EXPECT_EQ(main->transform()->parent(), smg->transform()->Find("camera"));

    // The next gun: the camera goes back under the weapon camera before the old gun goes.
    bus.Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(35u)});
    mHost->Step(2);
    ASSERT_EQ(engine::Camera::main(), main) << "the main camera survived the old gun";
    WeaponBase* mg = shown();
    ASSERT_NE(mg, nullptr);
    EXPECT_EQ(mg->gameObject()->name().rfind("mg_01", 0), 0u);
    EXPECT_EQ(main->transform()->parent(), mg->transform()->Find("camera"));
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<WeaponBase>().size(), 1u);
    // The muzzle effect follows the equipped gun's type (an SMG: variant 1), not the shown one's.
    engine::Transform* fx = mg->transform()->Find("Body/muzzleFX");
    ASSERT_EQ(fx->childCount(), 1);
    EXPECT_EQ(fx->GetChild(0)->gameObject()->name().rfind("standard_1", 0), 0u);

    // A gun id without a row, and the test-weapon form [], show the template gun.
    for (const engine::Args& args : {engine::Args{engine::Value(999u)}, engine::Args{}}) {
        bus.Trigger(GameEvent::PREVIEW_WEAPON, args);
        mHost->Step(2);
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->gameObject()->name().rfind("template_gun", 0), 0u);
        EXPECT_EQ(engine::Camera::main(), main);
    }
}

}  // namespace
