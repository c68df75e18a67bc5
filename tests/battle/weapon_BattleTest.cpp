// A scripted player wins a stage-2 level battle on the shipped world with the real gun: the gun is
// shown through "PREVIEW_WEAPON", the finger goes down and drags the aim onto the nearest live
// target through the real pointer input, and the gun fires, reloads and kills by itself.

#include "tests/battle/support/ShippedWorld.h"
#include "tests/battle/support/ThumbDrag.h"

#include <gtest/gtest.h>

#include "battle/WeaponBase.h"
#include "battle/WeaponPreview.h"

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
};

TEST_F(ScriptedPlayerBattle, AScriptedPlayerWinsAStageTwoLevelBattleWithTheRealGun)
{
    ASSERT_TRUE(BootGameScene(2, 23));  // the first assault rifle
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(23u)});
    auto* gun = dynamic_cast<WeaponBase*>(Director().currentWeaponBehaviour());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject()->name().rfind("rifle_01", 0), 0u);
    int reloads = 0;
    EventManger::Instance().Register(GameEvent::WEAPON_RELOAD,
                                     EventFunc::Keyed(this, 903, [&](const engine::Args&) { ++reloads; }));
    auto& trace = Trace({GameEvent::SUB_LEVEL_BEGIN, GameEvent::SUB_LEVEL_FINISH, GameEvent::LEVEL_FINISH,
                         GameEvent::GAME_FAILED});
    mShooting = false;  // the gun does the shooting
    StartBattle(GamePlayType::Stage, GameModeType::Level);

    glm::vec2 finger(320.0f, 300.0f);
    mHost->PointerDown(finger);
    bool won = false;
    for (int frame = 0; frame < 20000 && !won; ++frame) {
        won = Count("LEVEL_FINISH") == 1 || Count("GAME_FAILED") > 0;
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
    }
    mHost->PointerUp(finger);
    mHost->Step();
    ASSERT_TRUE(won) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("LEVEL_FINISH"), 1) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("GAME_FAILED"), 0) << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("SUB_LEVEL_FINISH 1"), 5);
    EXPECT_GE(mKills.size(), 13u);
    EXPECT_GE(gun->shotCount(), static_cast<int>(mKills.size()));
    EXPECT_GE(reloads, 4) << "every camera move between sub-levels reloads";
    EXPECT_EQ(Director().currentWeaponBehaviour(), gun);
    RecordProperty("shots", gun->shotCount());
    RecordProperty("kills", static_cast<int>(mKills.size()));
    RecordProperty("reloads", reloads);
    RecordProperty("battleSeconds", Battle().BattleTime);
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
