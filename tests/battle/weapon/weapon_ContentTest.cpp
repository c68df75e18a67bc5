// The guns as shipped: every gun row has its model with the nodes, clips and magazine the gun
// needs, its spread columns the right way round, and fires in a small range with its real clips;
// the muzzle effects of every kind and weapon group, and the powerful-bullet material.

#include "weapon_Fixture.h"
#include "tests/support/ShippedTables.h"

#include <filesystem>
#include <string>

#include "data/config/MuzzleFXData.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/ui/text/Text.h"
#include "battle/modes/BattleGoldFly.h"
#include "battle/modes/BattleWordFly.h"
#include "framework/pools/ObjectPoolManager.h"
#include "tests/support/BuildPaths.h"

namespace {

using weapon_test::WeaponTest;

// Runs the weapon tests' range on the shipped resources and tables, so a failure here usually
// means that data changed, not only code. The tests check counts, names and timings that have to
// be kept in step with that data.
class GunContentTest : public WeaponTest {
protected:
    void SetUp() override
    {
        WeaponTest::SetUp();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        // Cleared after the root has moved, so that nothing cached from an earlier root can answer
        // a load in these tests.
        engine::Resources::ClearCache();
        // The reader returns an empty string on success and otherwise the text that the assertion
        // prints. A fatal failure in SetUp keeps the test body from running, so the tests use
        // CfgWeapon without checking it again.
        const std::string failed = gametest::ReadShippedTables({"CfgWeapon", "CfgMuzzleFX"});
        ASSERT_TRUE(failed.empty()) << failed;
        auto& cfg = GameConfigManager::Instance();
        ASSERT_TRUE(cfg.CfgWeapon);
        // Adding or removing a gun row means changing this count too.
        ASSERT_EQ(cfg.CfgWeapon->Count(), 40u);
    }
    void TearDown() override
    {
        engine::Resources::ClearCache();
        WeaponTest::TearDown();
    }

    // Finds a clip by its exact name, skipping empty entries, and returns null when there is none.
    // The pointer is borrowed, so it must not be used once the controller is gone.
    static const engine::AnimationClip* ClipOf(const engine::AnimatorController& c, const std::string& name)
    {
        for (const auto& clip : c.animationClips())
            if (clip && clip->name() == name) return clip.get();
        return nullptr;
    }
};

TEST_F(GunContentTest, TheBestSpreadIsNeverWiderThanTheRestingOne)
{
    for (const auto& [id, row] : *GameConfigManager::Instance().CfgWeapon) {
        // Both columns hold a spread, where smaller is tighter: maxAccuracy is the spread at best
        // accuracy and so must be the lower number. Equal values pass.
        EXPECT_LE(row.maxAccuracy, row.minAccuracy) << "gun " << id;
        EXPECT_GT(row.minAccuracy, 0.0f) << "gun " << id;
    }
}

TEST_F(GunContentTest, EveryGunRowHasAModelWithItsNodesClipsAndMagazine)
{
    for (const auto& [id, row] : *GameConfigManager::Instance().CfgWeapon) {
        // Names the row in every failure below. An ASSERT ends the whole test at the first broken
        // gun, while an EXPECT lets the remaining checks and rows run.
        SCOPED_TRACE("gun " + id + " " + row.model);
        auto tpl = engine::Resources::Load<engine::Template>("weapons/" + row.model);
        ASSERT_TRUE(tpl);
        engine::GameObject* go = engine::Instantiate(*tpl);
        ASSERT_NE(go, nullptr);
        WeaponBase* gun = go->GetComponent<WeaponBase>();
        ASSERT_NE(gun, nullptr);
        // The row's type decides which class the model must carry: 1 and 2 a WeaponGlock, 4 a
        // WeaponShotgun, the rest a WeaponRifle. The casts also accept a class derived from the
        // expected one.
        switch (row.weaponType) {
        case 1:
        case 2: EXPECT_NE(dynamic_cast<WeaponGlock*>(gun), nullptr); break;
        case 4: EXPECT_NE(dynamic_cast<WeaponShotgun*>(gun), nullptr); break;
        default: EXPECT_NE(dynamic_cast<WeaponRifle*>(gun), nullptr); break;
        }
        engine::Transform* root = go->transform();
        // The next two lines read children by index, so the model needs at least three, and their
        // order matters as well as their names.
        ASSERT_GE(root->childCount(), 3);
        EXPECT_EQ(root->GetChild(1)->gameObject()->name(), "camera");
        EXPECT_EQ(root->GetChild(2)->gameObject()->name(), "Body");
        EXPECT_NE(root->Find("Body/muzzleFX"), nullptr);
        EXPECT_FALSE(gun->bulletFX().empty());
        EXPECT_TRUE(gun->fireAudio() && gun->fireAudio()->clip()) << "fire sound";
        ASSERT_NE(gun->magazine(), nullptr);
        engine::Animator* magAnim = gun->magazine()->GetComponent<engine::Animator>();
        ASSERT_TRUE(magAnim && magAnim->runtimeAnimatorController());
        EXPECT_GE(magAnim->runtimeAnimatorController()->FindParameter("reload"), 0);

        engine::Animator* anim = go->GetComponent<engine::Animator>();
        ASSERT_TRUE(anim && anim->runtimeAnimatorController());
        const engine::AnimatorController& ctrl = *anim->runtimeAnimatorController();
        // Type 4 guns share one set of clip names, shotgun_idle, shotgun_fire and shotgun_down,
        // whatever their animation column says. Other guns put the column's value before the same
        // suffixes.
        const std::string prefix = row.weaponType == 4 ? std::string("shotgun") : row.animation;
        for (const char* suffix : {"_idle", "_fire", "_down"}) {
            const engine::AnimationClip* clip = ClipOf(ctrl, prefix + suffix);
            ASSERT_NE(clip, nullptr) << prefix + suffix;
            // Every clip writes the body's turn each frame, so the hall turn starts from its pose.
            bool bodyTurn = false;
            // Comparing rfind at position 0 with 0 is a "starts with" test, so a curve on a single
            // axis of the turn is enough.
            for (const auto& c : clip->curves()) bodyTurn |= c.path == "Body" && c.property.rfind("localEuler", 0) == 0;
            EXPECT_TRUE(bodyTurn) << prefix + suffix;
        }
        // 60 / firingRate is the seconds between shots: at 240 shots a minute the fire clip may
        // last at most 0.25 s. The loop above has already made sure that the clip exists.
        EXPECT_LE(ClipOf(ctrl, prefix + "_fire")->length(), 60.0f / row.firingRate) << "a fire clip within one shot";
        for (const char* p : {"triggerDown", "reload", "bringUp", "gameStarted", "uiStart", "uiShoot"}) {
            EXPECT_GE(ctrl.FindParameter(p), 0) << p;
        }
        const auto& states = ctrl.layers()[0].states;
        for (const auto& s : states) {
            for (const auto& t : s.transitions) {
                // A transition stores its destination as an index into the same layer's states, so
                // the name has to be looked up. Going between idle and fire must not blend, in
                // either direction.
                const std::string& to = states[static_cast<size_t>(t.destination)].name;
                if ((s.name == "idle" && to == "fire") || (s.name == "fire" && to == "idle")) {
                    EXPECT_FLOAT_EQ(t.duration, 0.0f) << s.name << " -> " << to;
                }
            }
        }
        // No frame is stepped in this test, so each gun is removed at once instead of piling up
        // over the forty rows.
        engine::Object::DestroyImmediate(go);
    }
    EXPECT_TRUE(engine::Resources::Load<engine::Template>("weapons/template_gun"));
}

TEST_F(GunContentTest, EveryMuzzleEffectExistsForEveryWeaponGroupAndUnknownIdsTakeTheFirst)
{
    const auto& table = *GameConfigManager::Instance().CfgMuzzleFX;
    EXPECT_EQ(table.Count(), 8u);
    for (const auto& [id, row] : table) {
        // Eight rows with five paths each make 40 loads, and the message gives the row, the path
        // and the loader's own error.
        for (const std::string* path : {&row.muzzleFX1, &row.muzzleFX2, &row.muzzleFX3, &row.muzzleFX4, &row.muzzleFX5}) {
            auto fx = engine::Resources::Load<engine::Template>(*path);
            ASSERT_TRUE(fx) << id << " " << *path << ": " << engine::Resources::lastError();
        }
    }
    // No row has the id 123, so the lookup has to fall back to row 200001 instead of returning
    // null.
    const Configs::MuzzleFXData* fallback = CfgMuzzleFXProxy::GetFXDataFromID("123");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->id, 200001);
    EXPECT_TRUE(engine::Resources::Load<engine::Material>("material/powerful_bullet"));
}

TEST_F(GunContentTest, AMuzzleSwapLeavesOneEffectAndTheNextPreviewShotPlaysOnlyIt)
{
    auto tpl = engine::Resources::Load<engine::Template>("weapons/rifle_01");
    engine::GameObject* go = engine::Instantiate(*tpl);
    WeaponBase* gun = go->GetComponent<WeaponBase>();
    engine::Transform* node = go->transform()->Find("Body/muzzleFX");
    WeaponBase::PrepareGunEffect(go, 5, 200002);
    // The second call follows with no frame between, so the first effect must leave the node
    // immediately for the count below to be 1. Type 5 picks the second variant, hence the name
    // ice_2.
    WeaponBase::PrepareGunEffect(go, 5, 200003);
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->GetChild(0)->gameObject()->name().rfind("ice_2", 0), 0u);
    ASSERT_FALSE(gun->muzzleFXList().empty());
    // The gun's list must have been rebuilt along with the node: a system left over from the first
    // effect would not sit under the new child. The check for an empty list keeps this loop from
    // passing without testing anything.
    for (const auto& ps : gun->muzzleFXList()) EXPECT_TRUE(ps->transform()->IsChildOf(node->GetChild(0)));
    // An unknown effect id and a type outside 1..7 take row 200001's first variant.
    WeaponBase::PrepareGunEffect(go, 9, 4242);
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->GetChild(0)->gameObject()->name().rfind("standard_1", 0), 0u);

    // The preview shot: the muzzle effect plays at once when "uiStart" is set, else 0.3 s later.
    engine::Animator* anim = go->GetComponent<engine::Animator>();
    auto playing = [&] {
        for (const auto& ps : gun->muzzleFXList())
            if (ps && ps->isPlaying()) return true;
        return false;
    };
    gun->UIShoot();
    // At 60 frames a second the 0.3 s delay is 18 frames: after 15 nothing plays yet, after 20 the
    // effect does. The uiShoot flag is still set at frame 20 and has to be down again by frame 33.
    Step(15);
    EXPECT_FALSE(playing());
    Step(5);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(anim->GetBool("uiShoot"));
    Step(13);
    EXPECT_FALSE(anim->GetBool("uiShoot"));
    anim->SetBool("uiStart", true);
    // Stops the first shot's effect and clears its particles, so that anything playing after the
    // next UIShoot comes from that call. No frame is stepped before the check, which is what
    // proves "at once".
    for (const auto& ps : gun->muzzleFXList()) ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    gun->UIShoot();
    EXPECT_TRUE(playing());
}

TEST_F(GunContentTest, EveryGunFiresWithItsRealClipsAndReloadsAfterItsMagazine)
{
    Target<HitTarget>("target", 6.0f, false, glm::vec3(4.0f));
    for (const auto& [id, row] : *GameConfigManager::Instance().CfgWeapon) {
        SCOPED_TRACE("gun " + id);
        auto tpl = engine::Resources::Load<engine::Template>("weapons/" + row.model);
        engine::GameObject* go = engine::Instantiate(*tpl);
        WeaponBase* gun = go->GetComponent<WeaponBase>();
        gun->SetConfig(row);
        BeginFiring();
        // Read after SetConfig, so that it is the capacity the gun will really fire with.
        const int capacity = gun->magazineCapacity;
        ASSERT_TRUE(mHost->RunUntil([&] { return gun->isReloadState(); }, 3000)) << "no reload";
        // Reload has to begin after exactly one magazine, neither a shot early nor a shot late.
        EXPECT_EQ(gun->shotCount(), capacity);
        // After the reload a held finger fires again: the reload clip drops readiness on its way back.
        ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() > capacity; }, 600)) << "no shot after the reload";
        // The flag is static and outlives the gun, so the finger is lifted before this gun goes
        // and the next one is made.
        WeaponCameraControl::isMouseDown = false;
        DropGun(gun);
    }
}

TEST_F(GunContentTest, TheShippedWordAndGoldTemplatesFlyOnceAndReturnToTheirPools)
{
    for (const char* name : {BattleWordFly::PoolName, BattleGoldFly::PoolName}) {
        SCOPED_TRACE(name);
        auto tpl = engine::Resources::Load<engine::Template>(std::string("Builds/gameplay/") + name);
        ASSERT_TRUE(tpl);
        engine::GameObject* prefab = engine::Instantiate(*tpl);
        // The prefab is itself an object in the scene, so it is switched off before the pool takes
        // it as its pattern.
        prefab->SetActive(false);
        ObjectPoolManager::Instance()->CreatePool(name, 3, 5, prefab);
        engine::GameObject* go = ObjectPoolManager::Instance()->Get(name);
        ASSERT_NE(go, nullptr);
        // The component found on the pooled object tells which of the two kinds this round of the
        // loop is testing.
        if (auto* w = go->GetComponent<BattleWordFly>()) {
            w->SetData(4);
            EXPECT_EQ(w->word->text(), "KEY_HitText_19");
            w->PlayAni();
        } else {
            auto* g = go->GetComponent<BattleGoldFly>();
            ASSERT_NE(g, nullptr);
            g->SetData(2);
            EXPECT_EQ(g->num->text().rfind("+", 0), 0u);
            g->PlayAni();
        }
        // 30 frames are 0.5 s and the 40 after them bring the total to about 1.17 s, so a flight
        // must last between those two times. An inactive object counts as returned.
        Step(30);
        EXPECT_TRUE(go->activeSelf()) << "still flying after half a second";
        Step(40);
        EXPECT_FALSE(go->activeSelf()) << "back in its pool after its flight";
    }
    EXPECT_TRUE(engine::Resources::Load<engine::Template>("Builds/gameplay/FrontSight"));
}

TEST_F(GunContentTest, EachHandledHitLeavesASparkAndAMarkOnWhatItStruck)
{
    // Four objects stand in line at 3, 5, 7 and 9. The shot passes the dead target and the
    // scenery, stops at the live target and so never marks the box behind it.
    HitTarget* dead = Target<HitTarget>("dead", 3.0f, true);
    engine::GameObject* wall = Box("scenery", 5.0f);
    HitTarget* live = Target<HitTarget>("live", 7.0f);
    engine::GameObject* behind = Box("behind", 9.0f);
    WeaponGlock* gun = Gun<WeaponGlock>(weapon_test::Row());
    ASSERT_EQ(gun->hitMarks().size(), 5u);
    Step();
    gun->TraceFire();
    std::vector<engine::GameObject*> marked;
    for (const auto& m : gun->hitMarks()) {
        // A mark in use is active and parented to what it struck. Taken in list order, the parents
        // must run from nearest to farthest, which leaves two of the five marks unused.
        if (m && m->gameObject()->activeSelf()) marked.push_back(m->parent() ? m->parent()->gameObject() : nullptr);
    }
    EXPECT_EQ(marked, (std::vector<engine::GameObject*>{dead->gameObject(), wall, live->gameObject()}));
    (void)behind;
    int sparks = 0;
    for (engine::ParticleSystem* ps : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>()) {
        // Systems under the gun are left out, so its muzzle effect cannot pass for a spark. Three
        // hits need at least three sparks.
        sparks += ps->isPlaying() && !ps->transform()->IsChildOf(gun->transform());
    }
    EXPECT_GE(sparks, 3);

    // A destroyed target takes no mark with it: the marks come off at once and hide at the frame's end.
    EventManger::Instance().Trigger(GameEvent::TARGET_DESTROY, {engine::Value(live)});
    // All five marks must be free, including those on the dead target and the scenery, not just
    // the one on the destroyed target.
    for (const auto& m : gun->hitMarks()) EXPECT_EQ(m->parent(), nullptr);
    // Destroyed only after the event has been handled: a mark still parented to the target would
    // be destroyed with it, and the check below that every mark still exists would fail.
    engine::Object::Destroy(live->gameObject());
    Step();
    for (const auto& m : gun->hitMarks()) {
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->gameObject()->activeSelf());
    }
}

}  // namespace
