// The gun: where a ray stops, the hit cap, one hit per shot on a fail target, the configuration
// with attachment bonuses, when the trigger fires, burst timing, recoil, spread, reloads and the
// powerful bullets.

#include "weapon_Fixture.h"

#include <cmath>

#include "data/config/MountingsData.h"

namespace {

using weapon_test::Row;
using weapon_test::WeaponTest;

// ---- rays ----

struct RayCase {
    // Names the case in failure messages and starts the names of its objects.
    const char* name;
    // What stands on the ray, nearest first: 'd' dead target, 's' scenery, 'l' live target,
    // 'o' live obstacle, 'x' dead obstacle, 'f' fail target.
    std::string layout;
    // Which of them receive "OnHit".
    std::string hit;
};

// Builds a row of objects along the ray for each case, fires one ray straight through TraceFire
// and compares who was struck. The trigger conditions play no part, so no events or finger are
// needed.
TEST_F(WeaponTest, ARayPassesDeadTargetsAndSceneryAndStopsAtTheFirstLiveOne)
{
    // One character per object in both strings, so they must be equally long. In "dsls" the ray
    // strikes the dead target at z 3, the scenery at 5 and the live target at 7, where it stops,
    // so the box at 9 gets nothing.
    const std::vector<RayCase> cases = {
        {"dead, scenery, live, behind", "dsls", "111."},
        {"live obstacle first", "ol", "1."},
        {"dead obstacle lets through", "xl", "11"},
        {"fail target stops it", "sfl", "11."},
        {"scenery only", "sss", "111"},
    };
    for (const RayCase& c : cases) {
        std::vector<engine::GameObject*> objs;
        for (size_t i = 0; i < c.layout.size(); ++i) {
            // Unit boxes two apart leave a gap of one between neighbours, so no two hits share a
            // distance and the order along the ray is certain.
            const float z = 3.0f + 2.0f * static_cast<float>(i);
            const std::string name = std::string(c.name) + std::to_string(i);
            switch (c.layout[i]) {
            case 'd': objs.push_back(Target<HitTarget>(name, z, true)->gameObject()); break;
            case 'l': objs.push_back(Target<HitTarget>(name, z)->gameObject()); break;
            case 'o': objs.push_back(Target<ObstacleTarget>(name, z)->gameObject()); break;
            case 'x': objs.push_back(Target<ObstacleTarget>(name, z, true)->gameObject()); break;
            case 'f': objs.push_back(Target<FailGameTarget>(name, z)->gameObject()); break;
            default: {
                // Scenery stays on the default layer, and Box adds no counter, so one is attached
                // by hand.
                engine::GameObject* g = Box(name, z);
                g->AddComponent<weapon_test::HitCounter>();
                objs.push_back(g);
            }
            }
        }
        WeaponGlock* gun = Gun<WeaponGlock>(Row());
        Step();  // targets take their health
        gun->TraceFire();
        for (size_t i = 0; i < objs.size(); ++i) {
            EXPECT_EQ(Counter(objs[i])->hits, c.hit[i] == '1' ? 1 : 0) << c.name << " object " << i;
        }
        // The nearest object is struck in each of these cases, so its counter can vouch for the
        // damage, which is 10 in Row.
        EXPECT_FLOAT_EQ(Counter(objs[0])->lastDamage, 10.0f) << c.name;
        // The cases share one world. A box left over would stand in the next case's ray.
        for (engine::GameObject* g : objs) engine::Object::DestroyImmediate(g);
        DropGun(gun);
    }
}

// Twelve boxes stand at z 3 to 25. The first ten, up to z 21, are struck and the last two are not,
// although scenery does not stop a ray.
TEST_F(WeaponTest, ARayHandlesTheTenNearestHitsAtMost)
{
    std::vector<engine::GameObject*> boxes;
    for (int i = 11; i >= 0; --i) {  // made farthest first: the cast must still keep the nearest
        engine::GameObject* g = Box("b" + std::to_string(i), 3.0f + 2.0f * static_cast<float>(i));
        g->AddComponent<weapon_test::HitCounter>();
        // Inserting at the front undoes the reversed creation order, so index 0 is the nearest
        // box.
        boxes.insert(boxes.begin(), g);
    }
    WeaponGlock* gun = Gun<WeaponGlock>(Row());
    gun->TraceFire();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Counter(boxes[static_cast<size_t>(i)])->hits, i < 10 ? 1 : 0) << i;
}

// With no spread the seven rays run along the same line. One is used up on the fail target and the
// other six reach the wall: 7 - 1 = 6.
TEST_F(WeaponTest, AShotgunStrikesAFailTargetOnceAndItsOtherRaysGoOnBehindIt)
{
    FailGameTarget* fail = Target<FailGameTarget>("fail", 4.0f);
    // Much larger than the fail target and behind it, to catch the rays that go on.
    engine::GameObject* wall = Box("wall", 8.0f, -1, glm::vec3(6.0f, 6.0f, 1.0f));
    wall->AddComponent<weapon_test::HitCounter>();
    Configs::WeaponData row = Row("shotgun");
    row.ammo = 7;
    WeaponShotgun* gun = Gun<WeaponShotgun>(row);
    EXPECT_EQ(gun->splinterCount, 7);
    gun->TraceFire();
    EXPECT_EQ(Counter(fail)->hits, 1);
    EXPECT_EQ(Counter(wall)->hits, 6);
    EXPECT_EQ(gun->rayCount(), 7);

    // The next shot starts a new list: the fail target takes one hit again.
    gun->TraceFire();
    EXPECT_EQ(Counter(fail)->hits, 2);
}

// The row's ammo value sets the rays of a shot, and the classes treat it differently: a rifle
// raises 0 to 1, a shotgun keeps 0, and the glock fires one ray even with 5.
TEST_F(WeaponTest, RaysPerShotFollowTheRowByWeaponClass)
{
    struct Case {
        const char* cls;
        int ammo;
        int rays;
    };
    const std::vector<Case> cases = {{"rifle", 1, 1},   {"rifle", 0, 1},   {"rifle", 3, 3},
                                     {"shotgun", 7, 7}, {"shotgun", 0, 0}, {"glock", 5, 1}};
    for (const Case& c : cases) {
        // The std::string makes this a comparison of text. Two plain character pointers would be
        // compared by address.
        Configs::WeaponData row = Row(c.cls == std::string("shotgun") ? "shotgun" : "pistol");
        row.ammo = c.ammo;
        WeaponBase* gun = nullptr;
        if (c.cls == std::string("rifle")) gun = Gun<WeaponRifle>(row);
        else if (c.cls == std::string("shotgun")) gun = Gun<WeaponShotgun>(row);
        else gun = Gun<WeaponGlock>(row);
        gun->TraceFire();
        EXPECT_EQ(gun->rayCount(), c.rays) << c.cls << " ammo " << c.ammo;
        // Hands the main camera back before the next gun is made.
        DropGun(gun);
    }
}

// Spending a cartridge and kicking belong to the shot and not to its rays, so both must happen
// when the ray count is 0.
TEST_F(WeaponTest, AShotgunWithNoRaysStillSpendsACartridgeAndKicks)
{
    Target<HitTarget>("t", 5.0f);
    Configs::WeaponData row = Row("shotgun");
    row.ammo = 0;
    row.B_UpBase = 1.0f;
    row.B_UpMax = 5.0f;
    WeaponShotgun* gun = Gun<WeaponShotgun>(row);
    BeginFiring();
    // The limit is in frames. 60 frames are one second, ample for an interval of 0.1 s, and a gun
    // that fails to fire ends the test here.
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() == 1; }, 60));
    EXPECT_EQ(gun->rayCount(), 0);
    // One cartridge of the row's 30 is gone: 30 - 1 = 29.
    EXPECT_EQ(gun->ammo(), 29);
    EXPECT_FLOAT_EQ(gun->punchAngle(), 1.0f);
}

// ---- configuration ----

TEST_F(WeaponTest, ConfigurationAppliesTheEquippedAttachmentBonuses)
{
    auto table = std::make_shared<Configs::CfgMountings>();
    Configs::MountingsData m;
    m.capacity = 0.1f;
    m.damage = 0.5f;
    m.firingRate = 0.2f;
    m.diffusion = 0.5f;
    m.replacementTime = 0.2f;
    m.id = 7;
    m.type = 2;
    m.colour = 1;
    // The text key has to match the number in the equip text seeded below.
    table->Add("7", m);
    GameConfigManager::Instance().CfgMountings = table;
    // Seeded, like the table, before the gun is made, because Gun configures it at once and the
    // bonuses are worked out then.
    weapon_test::SeedPendants("0|7|0|0|0|0");

    Configs::WeaponData row = Row();
    row.diffusion = 0.4f;
    row.minAccuracy = 3.0f;
    row.maxAccuracy = 1.0f;
    WeaponGlock* gun = Gun<WeaponGlock>(row);
    EXPECT_EQ(gun->magazineCapacity, 33);  // floor(30 x 1.1)
    EXPECT_EQ(gun->ammo(), 33);
    // Damage and rate grow by their bonus: 10 x 1.5 = 15 and 600 x 1.2 = 720. Spread per shot and
    // reload time shrink by theirs: 0.4 x 0.5 = 0.2 and 1.5 x 0.8 = 1.2.
    EXPECT_FLOAT_EQ(gun->damagePoint, 15.0f);
    EXPECT_FLOAT_EQ(gun->shootPerMinute, 720.0f);
    EXPECT_FLOAT_EQ(gun->accuracySpread, 0.2f);
    EXPECT_FLOAT_EQ(gun->magazineReloadTime, 1.2f);
    EXPECT_NEAR(gun->shootInterval(), 60.0f / 720.0f, 1e-6f);
    EXPECT_FLOAT_EQ(gun->accuracy(), 3.0f);  // starts at the resting spread
    EXPECT_EQ(gun->defAnimIdle(), "pistol_idle");

    // Nothing equipped: the row as it is.
    weapon_test::SeedPendants("0|0|0|0|0|0");
    WeaponGlock* plain = Gun<WeaponGlock>(row, false, "plain");
    EXPECT_EQ(plain->magazineCapacity, 30);
    EXPECT_FLOAT_EQ(plain->damagePoint, 10.0f);
}

// ---- the trigger ----

TEST_F(WeaponTest, TheFirstShotWaitsForTheAimToRestAndForTheInterval)
{
    Target<HitTarget>("t", 5.0f);
    Configs::WeaponData row = Row();
    row.firingRate = 120.0f;  // 0.5 s
    WeaponGlock* gun = Gun<WeaponGlock>(row);
    // Set after Gun has configured the weapon, and kept shorter than the interval of 0.5 s so that
    // the interval decides the first shot.
    gun->shootDelay = 0.2f;
    // The first interval runs from the configuration, not from the moment the finger goes down.
    const float configured = engine::Time::time();
    BeginFiring();
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() == 1; }, 120));
    const float shotAt = engine::Time::time();
    // The small allowance absorbs float rounding. The upper bound allows two frames, since a shot
    // can only fall on a frame.
    EXPECT_GE(shotAt + 1e-4f, configured + 0.5f);
    EXPECT_LT(shotAt, configured + 0.5f + 2 * kDt);

    // The aim leaves the target and comes back: the interval has passed, so the rest time decides.
    // (Only leaving the target restarts the rest; a lifted finger keeps it.)
    WeaponCameraControl::centerX = 0.0f;
    // 40 frames are 0.67 s, longer than the interval of 0.5 s.
    Step(40);
    const int before = gun->shotCount();
    WeaponCameraControl::centerX = static_cast<float>(engine::Screen::width() / 2);
    const float back = engine::Time::time();
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() > before; }, 60));
    const float waited = engine::Time::time() - back;
    EXPECT_GT(waited, 0.2f);
    // The bound is 0.25 s, half the interval, so a shot that had waited for the interval again
    // would fail.
    EXPECT_LT(waited, 0.2f + 3 * kDt);
}

// Takes the conditions one at a time. Each quiet stretch has a single condition unmet, and firing
// must resume once that one is restored.
TEST_F(WeaponTest, NoShotWithoutFingerPermissionOrRunningSubLevel)
{
    Target<HitTarget>("t", 5.0f);
    WeaponGlock* gun = Gun<WeaponGlock>(Row());
    // Triggered by hand, because BeginFiring would start the sub-level as well.
    EventManger::Instance().Trigger(GameEvent::GAME_START, {engine::Value(1), engine::Value(2)});
    WeaponCameraControl::isMouseDown = true;
    // 30 frames are 0.5 s, room for about five shots at this rate, so silence means the gun is
    // blocked.
    Step(30);
    EXPECT_EQ(gun->shotCount(), 0) << "before SUB_LEVEL_BEGIN";
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {engine::Value(0)});
    mMode->allowFire = false;
    Step(30);
    EXPECT_EQ(gun->shotCount(), 0) << "mode forbids firing";
    mMode->allowFire = true;
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() > 0; }, 30));
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_FINISH, {engine::Value(true)});
    const int n = gun->shotCount();
    Step(30);
    EXPECT_EQ(gun->shotCount(), n) << "after SUB_LEVEL_FINISH";
    // A new sub-level begins first, so the failure alone is what keeps the gun quiet.
    EventManger::Instance().Trigger(GameEvent::SUB_LEVEL_BEGIN, {engine::Value(1)});
    EventManger::Instance().Trigger(GameEvent::GAME_FAILED, {});
    Step(30);
    EXPECT_EQ(gun->shotCount(), n) << "failed battle";
    // Continuing is enough to fire again, with no second SUB_LEVEL_BEGIN.
    EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE, {});
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() > n; }, 30));
}

// A shot can only leave on a frame, so the interval is rounded up to whole frames and the true
// rate is a little below the configured one.
TEST_F(WeaponTest, AHeldFingerFiresEveryCeilOfIntervalOverFrameTimeFrames)
{
    Target<HitTarget>("t", 5.0f);
    struct Case {
        float rate;
        int gap;  // frames between shots; 0: a single shot only
    };
    // 60 fps: 250/min is 0.24 s = 14.4 frames -> 15; 700/min 5.14 -> 6; 1300/min 2.77 -> 3;
    // 5000/min is shorter than a frame: readiness never falls, one shot only; 0/min never fires.
    const std::vector<Case> cases = {{250.0f, 15}, {700.0f, 6}, {1300.0f, 3}, {5000.0f, 0}};
    for (const Case& c : cases) {
        Configs::WeaponData row = Row();
        row.firingRate = c.rate;
        // Large enough that no reload falls between the shots and stretches a gap.
        row.capacity = 1000.0f;
        WeaponGlock* gun = Gun<WeaponGlock>(row);
        BeginFiring();
        std::vector<uint64_t> shotFrames;
        for (int f = 0; f < 120; ++f) {
            const int before = gun->shotCount();
            Step();
            // Stores the frame number of each shot, and the gaps are differences of neighbours.
            if (gun->shotCount() > before) shotFrames.push_back(mHost->framesRun());
        }
        if (c.gap == 0) {
            EXPECT_EQ(shotFrames.size(), 1u) << c.rate;
        } else {
            // Three shots give at least two gaps to compare. The slowest rate here has room for
            // about eight shots in 120 frames.
            ASSERT_GE(shotFrames.size(), 3u) << c.rate;
            for (size_t i = 1; i < shotFrames.size(); ++i) {
                EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], static_cast<uint64_t>(c.gap)) << c.rate << " shot " << i;
            }
        }
        // The finger flag is static and outlives the gun, so it is lifted before the next one is
        // built.
        WeaponCameraControl::isMouseDown = false;
        DropGun(gun);
    }
    Configs::WeaponData never = Row();
    never.firingRate = 0.0f;
    WeaponGlock* gun = Gun<WeaponGlock>(never, false, "never");
    BeginFiring();
    // The target still stands there and the finger is down, so only the rate of 0 can hold the gun
    // back for these two seconds.
    Step(120);
    EXPECT_EQ(gun->shotCount(), 0);
}

// ---- recoil and spread ----

TEST_F(WeaponTest, RecoilAddsBaseAndModifierPerCountedShotUpToTheMaximum)
{
    Target<HitTarget>("t", 5.0f);
    Configs::WeaponData row = Row();
    row.firingRate = 1300.0f;  // every 3 frames, well inside the 0.1 s before the counter falls
    row.B_UpBase = 1.0f;
    row.B_UpModifier = 0.5f;
    row.B_UpMax = 5.0f;
    row.B_DecaySeconds = 0.0f;  // no decay: each shot's addition shows as it is
    row.capacity = 1000.0f;     // no reload inside the burst
    WeaponGlock* gun = Gun<WeaponGlock>(row);
    BeginFiring();
    std::vector<float> angles;
    std::vector<int> counters;
    // Ends after four shots, with 200 frames as a stop in case the gun stays silent.
    for (int f = 0; f < 200 && angles.size() < 4; ++f) {
        const int before = gun->shotCount();
        Step();
        if (gun->shotCount() > before) {
            // Read in the frame of the shot itself, together with the counter that its kick was
            // worked out from.
            angles.push_back(gun->punchAngle());
            counters.push_back(gun->shotsFired());
        }
    }
    ASSERT_EQ(angles.size(), 4u);
    EXPECT_FLOAT_EQ(angles[0], 1.0f);         // first shot: the base only
    EXPECT_FLOAT_EQ(angles[1], 1.0f + 2.0f);  // 1 + 0.5 x 2
    EXPECT_FLOAT_EQ(angles[2], 5.0f);         // 3 + 2.5 capped
    EXPECT_FLOAT_EQ(angles[3], 5.0f);
    EXPECT_EQ(counters[1], 2);

    // A long burst: the counter a shot sees never passes 16; after the burst it falls by 5 per 0.1 s.
    int most = 0;
    // About 66 more shots at three frames each, far more than the counter's limit, so the limit is
    // certainly reached.
    for (int f = 0; f < 200; ++f) {
        const int before = gun->shotCount();
        Step();
        if (gun->shotCount() > before) most = std::max(most, gun->shotsFired());
    }
    EXPECT_LE(most, 16);
    EXPECT_GE(most, 15);
    WeaponCameraControl::isMouseDown = false;
    Step(2);
    EXPECT_EQ(gun->shotsFired(), 15);
    Step(8);  // 0.13 s: one fall
    EXPECT_EQ(gun->shotsFired(), 10);
    // Half a second is more than the two falls left need, 10 to 5 to 0, and the counter must not
    // go below 0.
    Step(30);
    EXPECT_EQ(gun->shotsFired(), 0);
}

TEST_F(WeaponTest, ThePunchDecaysToZeroOverTheDecayTime)
{
    Target<HitTarget>("t", 5.0f);
    Configs::WeaponData row = Row();
    // The interval is 60 / 30 = 2 s, or 120 frames, so the wait below allows 200.
    row.firingRate = 30.0f;  // one shot, then 2 s of quiet
    row.B_UpBase = 2.0f;
    row.B_UpMax = 5.0f;
    row.B_DecaySeconds = 0.25f;
    WeaponGlock* gun = Gun<WeaponGlock>(row);
    BeginFiring();
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() == 1; }, 200));
    const float a0 = gun->punchAngle();
    EXPECT_GT(a0, 0.0f);
    // An upper bound and not an exact value, as some decay may already have been taken off in the
    // frame of the shot.
    EXPECT_LE(a0, 2.0f);
    Step(3);
    EXPECT_LT(gun->punchAngle(), a0);
    EXPECT_GT(gun->punchAngle(), 0.0f);
    // With the three frames above this makes 18 frames, 0.3 s, just past the decay time of 0.25 s.
    Step(15);  // 0.3 s after the kick
    EXPECT_FLOAT_EQ(gun->punchAngle(), 0.0f);
    // The gun hands its punch to the camera control through this static, which has to come to rest
    // too.
    EXPECT_FLOAT_EQ(WeaponCameraControl::kickBackPunchAngle, 0.0f);
}

TEST_F(WeaponTest, SpreadShrinksWhileAimingGrowsPerShotAndResetsWhenTheFingerLifts)
{
    Configs::WeaponData row = Row();
    row.maxAccuracy = 0.5f;  // best
    row.minAccuracy = 2.0f;  // resting
    row.recovery = 3.0f;     // degrees per second
    row.diffusion = 0.4f;
    row.firingRate = 60.0f;
    WeaponGlock* gun = Gun<WeaponGlock>(row);
    BeginFiring();  // no target: never ready, so the spread only recovers
    Step(1);
    // One frame of recovery: 2.0 - 3.0 / 60 = 1.95.
    EXPECT_NEAR(gun->accuracy(), 2.0f - 3.0f * kDt, 1e-4);
    // A full second of recovery would take off 3.0 and end at -1.0, so the clamp at 0.5 must have
    // acted.
    Step(59);
    EXPECT_FLOAT_EQ(gun->accuracy(), 0.5f);  // clamped at the best spread
    EXPECT_FLOAT_EQ(WeaponCameraControl::accuracyCurrent, 0.5f);
    // The shared values keep the row's naming, so the minimum is the larger number, the resting
    // spread.
    EXPECT_FLOAT_EQ(WeaponCameraControl::accuracyMin, 2.0f);
    EXPECT_FLOAT_EQ(WeaponCameraControl::accuracyMax, 0.5f);

    // Placed only now, so that the shot starts from the fully recovered spread.
    Target<HitTarget>("t", 5.0f);
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->shotCount() == 1; }, 120));
    // A frame of recovery would take off 0.05, far beyond the tolerance, so the value has to be
    // read in the shot's own frame.
    EXPECT_NEAR(gun->accuracy(), 0.9f, 1e-5);  // 0.5 + 0.4
    WeaponCameraControl::isMouseDown = false;
    Step();
    // Lifting the finger returns the spread to rest in one frame and not gradually.
    EXPECT_FLOAT_EQ(gun->accuracy(), 2.0f);
}

// ---- reloads ----

TEST_F(WeaponTest, AnEmptyMagazineReloadsOverTheReloadTime)
{
    Target<HitTarget>("t", 5.0f);
    Configs::WeaponData row = Row();
    row.capacity = 3.0f;
    row.replacementTime = 0.5f;
    WeaponGlock* gun = Gun<WeaponGlock>(row, true);
    std::vector<std::string> events;
    std::vector<float> reloadTimes;
    auto& ev = EventManger::Instance();
    // Registered before firing begins, so that the first reload is caught along with the time it
    // announces.
    ev.Register(GameEvent::WEAPON_RELOAD, EventFunc::Keyed(this, 1, [&](const engine::Args& a) {
                    events.push_back("reload");
                    reloadTimes.push_back(engine::ArgFloat(a, 0));
                }));
    ev.Register(GameEvent::WEAPON_RELOAD_FINISH,
                EventFunc::Keyed(this, 2, [&](const engine::Args&) { events.push_back("finish"); }));
    BeginFiring();
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->isReloadState(); }, 120));
    EXPECT_EQ(gun->shotCount(), 3);
    EXPECT_EQ(gun->ammo(), 0);
    ASSERT_EQ(reloadTimes.size(), 1u);
    EXPECT_FLOAT_EQ(reloadTimes[0], 0.5f);
    // The display has kept pace with the gun, and its head has passed all three slots. After the
    // reload it is back at 0.
    EXPECT_EQ(gun->magazine()->BulletHead(), 3);
    WeaponCameraControl::isMouseDown = false;  // a held finger would fire in the frame the reload ends
    ASSERT_TRUE(mHost->RunUntil([&] { return !gun->isReloadState(); }, 60));
    EXPECT_EQ(gun->ammo(), 3);
    EXPECT_EQ(gun->magazine()->BulletHead(), 0);
    // One start and one finish, in that order, also rules out a second reload.
    EXPECT_EQ(events, (std::vector<std::string>{"reload", "finish"}));
}

TEST_F(WeaponTest, ACameraMoveReloadsAFullMagazineForTheMoveDuration)
{
    WeaponGlock* gun = Gun<WeaponGlock>(Row());
    // A negative start value tells a missing event from any real duration.
    float told = -1.0f;
    EventManger::Instance().Register(
        GameEvent::WEAPON_RELOAD, EventFunc::Keyed(this, 1, [&](const engine::Args& a) { told = engine::ArgFloat(a, 0); }));
    // Differs from the row's reload time of 1.5 s, so the value announced shows which of the two
    // was used.
    mControl->cameraMoveDuration = 2.0f;
    // A frame at rest first, so that the gun sees the movement begin.
    Step();
    WeaponCameraControl::isMoving = true;
    Step();
    EXPECT_TRUE(gun->isReloadState());
    EXPECT_FLOAT_EQ(told, 2.0f);
    WeaponCameraControl::isMoving = false;
    // The reload ends with the movement, one frame later, and does not wait for the announced 2 s
    // to pass.
    Step();
    EXPECT_FALSE(gun->isReloadState());
    EXPECT_EQ(gun->ammo(), 30);
}

TEST_F(WeaponTest, PowerfulBulletsShowThirtyFiveFireThirtyThenHoldThirtyFiveAndHitHarder)
{
    Target<HitTarget>("t", 5.0f);
    Configs::WeaponData row = Row();
    row.replacementTime = 0.2f;
    WeaponGlock* gun = Gun<WeaponGlock>(row, true);
    BeginFiring();
    // Lifted again before any frame has run, so no cartridge is spent before the powerful bullets
    // arrive.
    WeaponCameraControl::isMouseDown = false;
    EventManger::Instance().Trigger(GameEvent::EVENT_RELOAD_POWERFUL_BULLET, {});
    // The damage grows by a fifth, 10 x 1.2 = 12. It and the capacity change at once, while the
    // magazine display is checked only after a frame.
    EXPECT_FLOAT_EQ(gun->damagePoint, 12.0f);
    EXPECT_EQ(gun->magazineCapacity, 35);
    Step();
    MagazineBullet* mag = gun->magazine();
    EXPECT_TRUE(mag->isPowerful());
    EXPECT_EQ(mag->SlotCount(), 35);
    EXPECT_EQ(mag->BulletHead(), 0);
    // Only the display is full at this point. The gun keeps its 30 cartridges until the next
    // reload, which fills it to the new capacity of 35.
    EXPECT_EQ(gun->ammo(), 30);

    WeaponCameraControl::isMouseDown = true;
    // 30 shots at 0.1 s take about three seconds, roughly 180 to 210 frames, so 400 leaves plenty
    // of room.
    ASSERT_TRUE(mHost->RunUntil([&] { return gun->isReloadState(); }, 400));
    EXPECT_EQ(gun->shotCount(), 30);
    ASSERT_TRUE(mHost->RunUntil([&] { return !gun->isReloadState(); }, 60));
    EXPECT_EQ(gun->ammo(), 35);
}

}  // namespace
