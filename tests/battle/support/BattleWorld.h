/*
 * Turns a handful of JSON builders into a playable battle and records what happens in it. SetUp
 * points the resource root at a folder of the test's own, WriteWorld fills that folder, BootScene
 * loads a scene from it, and StartBattle sets the modes going. From then on Run or RunShooting
 * steps the host, while bus listeners keep mRunning, mPhase, mKills and mTrace up to date. The
 * shooter reads mRunning back, so events decide when it may fire. The calls must come in that
 * order, with Trace before StartBattle.
 */
#pragma once

// A small battle world on the headless host, written by the test into its own resource folder:
// style scenes with camera paths, group templates with target, obstacle and fail-target slots,
// target, obstacle, fail-target and chest models, a game scene with the director and the battle
// camera. These rule tests run without the window framework: a stand-in starts the battle the way
// the battle window opens one and only watches what the modes and targets report (the battle's
// record, its rewards and its stage belong to the window's tests, tests/battle/windows_*), and
// a test shooter fires the way the gun does: only while a sub-level runs and the mode allows it, one
// ray from the camera through a chosen target, "OnHit" to every struck object up to the first
// live one, so obstacles in the way still block.

#include "tests/data/player/player_TestSupport.h"
#include "tests/battle/support/PhysicsShot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/modes/BattleConfig.h"
#include "battle/targets/BoxTarget.h"
#include "battle/targets/FailGameTarget.h"
#include "battle/modes/GameModeBase.h"
#include "battle/targets/HitTarget.h"
#include "battle/targets/HitTargetGroup.h"
#include "battle/targets/ObstacleTarget.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "data/config/ConfigTables.h"
#include "data/config/WeaponData.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/GameEvent.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

namespace battle_test {

using Json = nlohmann::ordered_json;
using engine::Transform;
namespace fs = std::filesystem;

/// What the written world holds.
struct WorldShape {
    // InstallTables lists styles 1 to 8 whatever this holds, so a different number here needs a
    // matching table.
    int styles = 8;
    int pathsPerStyle = 2;
    int nodesPerPath = 8;
    int normalGroups = 24;
    int bossGroups = 3;
    int bonusGroups = 3;
    int chestGroups = 1;
    // Applies to normal and bonus groups; boss and chest groups are written with one target,
    // training groups with two.
    int targetsPerGroup = 3;
    int normalModels = 12;
    /// Normal groups carry an obstacle and a fail target beside their targets.
    bool sideObstacles = true;
};

/// One kill: the target's type, its start health and the sub-level it fell in.
struct Kill {
    std::string type;
    float maxHP = 0.0f;
    // The number from the latest SUB_LEVEL_BEGIN, so a kill after a finish still counts to the
    // sub-level before it.
    int phase = 0;
    int level = 1;  ///< the mode's game level at the kill
};

class BattleWorld : public player_test::PlayerTest {
protected:
    void SetUp() override
    {
        // Goes first, because mDir, used below, comes from the base class.
        PlayerTest::SetUp();
        RegisterStartupTypes();
        engine::Physics::ResetSettings();
        WeaponCameraControl::ResetStatics();
        engine::Time::SetTimeScale(1.0f);
        // A fixed seed makes random choices repeat from run to run.
        engine::RandomSource::SeedGame(5);
        mRes = mDir / "res";
        fs::create_directories(mRes);
        engine::ResourceFolder::SetRoot(mRes);
        // Cleared after the root has moved, so nothing loaded from the former folder is served in
        // this world.
        engine::Resources::ClearCache();
        Log::SetSink([this](LogType type, const std::string& line, const engine::Object*) {
            if (type == LogType::Error) mErrors.push_back(line);
        });
    }

    void TearDown() override
    {
        // A battle may end with time slowed or stopped; the next test must not inherit that.
        engine::Time::SetTimeScale(1.0f);
        PlayerTest::TearDown();
        // The mode is reached through a static pointer, which would otherwise still name this
        // battle's mode in the next test.
        GameModeBase::inst = nullptr;
        WeaponCameraControl::ResetStatics();
        // Hands the source tree's resources back to later tests, and the cache is emptied again so
        // that no written prefab outlives its folder.
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
    }

    void InstallTables() override
    {
        PlayerTest::InstallTables();
        auto styles = std::make_shared<Configs::CfgTargetStyle>();
        // Eight rows that differ only in their first value, matching the default
        // WorldShape::styles.
        for (int s = 1; s <= 8; ++s) styles->mDataList.push_back({s, 1, 99});
        GameConfigManager::Instance().CfgTargetStyle = styles;
        auto elements = std::make_shared<Configs::CfgStageElement>();
        elements->mDataList = {{1, -1, 1, 9, 1, 9}};
        GameConfigManager::Instance().CfgStageElement = elements;
        auto weapons = std::make_shared<Configs::CfgWeapon>();
        Configs::WeaponData gun;
        gun.id = 1;
        gun.startLevelCount = 1;
        // The table is keyed by text, so gun 1 is entered under "1".
        weapons->Add("1", gun);
        GameConfigManager::Instance().CfgWeapon = weapons;
    }

    // ---- writing the world ----

    void WriteFile(const std::string& path, const Json& j)
    {
        const fs::path file = mRes / path;
        fs::create_directories(file.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before anything loads it. An earlier file of the same name is replaced.
        std::ofstream(file) << j.dump(1);
    }

    // Empty component and child lists are left out of the object instead of being written as empty
    // arrays.
    static Json Obj(const std::string& name, Json components = Json::array(), Json children = Json::array())
    {
        Json o;
        o["name"] = name;
        if (!components.empty()) o["components"] = std::move(components);
        if (!children.empty()) o["children"] = std::move(children);
        return o;
    }
    // Takes and returns the object by value, so it can be wrapped around an Obj call in place.
    static Json At(Json o, float x, float y, float z)
    {
        o["transform"] = {{"position", {x, y, z}}};
        return o;
    }
    // The id is what R refers to within the same file. "active" is written only when false, so
    // leaving it out stands for active.
    static Json Box(const std::string& name, int id, const char* layer, bool active = true)
    {
        Json o = Obj(name, Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 0.8, 0.8}}}}}}));
        o["id"] = id;
        o["layer"] = layer;
        if (!active) o["active"] = false;
        return o;
    }
    // Written inactive, to be shown when its owner is smashed. Its layer is not the "HitTarget"
    // one that ShootThrough casts against, so flying pieces do not stop a shot.
    static Json Debris(int id)
    {
        Json piece = Obj("Piece", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {0.3, 0.3, 0.3}}}}},
                                               {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}}));
        piece["layer"] = "Debris";
        Json o = Obj("Smash", Json::array(), Json::array({piece}));
        o["id"] = id;
        o["active"] = false;
        o["layer"] = "Debris";
        return o;
    }
    // A reference to another object of the same file by id; each prefab numbers its objects anew,
    // so ids need to be unique only within one file.
    static Json R(int id) { return {{"ref", id}}; }

    void WriteTarget(const std::string& folder, const std::string& name)
    {
        // The root is 1, the whole model 2, the broken one 3 and the debris 4. Only the whole
        // model starts active, so it is the part that can be hit at first.
        Json root = Obj(
            name,
            Json::array(
                {{{"type", "HitTarget"},
                  {"fields", {{"hitTarget", R(2)}, {"brokenTarget", R(3)}, {"smashTarget", R(4)}, {"explodeForce", 10}}}}}),
            Json::array({Box("Model", 2, "HitTarget"), Box("Broken", 3, "HitTarget", false), Debris(4)}));
        root["id"] = 1;
        WriteFile(folder + "/" + name + ".prefab.json", root);
    }

    void WriteGroup(const std::string& folder, const std::string& name, int targets, bool sides, bool chest = false)
    {
        Json slots = Json::array();
        for (int k = 1; k <= targets; ++k) {
            // Spreads the targets evenly from -2 to 2: three of them stand at -2, 0 and 2. The max
            // keeps a group of one from dividing by zero and leaves its target at -2. Chest
            // targets stand at 4 instead.
            const float x = chest ? 4.0f : -2.0f + 2.0f * static_cast<float>(k - 1) / std::max(1, targets - 1) * 2.0f;
            // Odd slots are raised by 0.5 and even ones stay at 0, so neighbours differ in height.
            slots.push_back(At(Obj("target_" + std::to_string(k)), chest ? x : x, chest ? 0.0f : 0.5f * (k % 2), 0.0f));
        }
        if (sides) {
            // At 6 and -6 the side slots stand clear of the targets' span of -2 to 2.
            slots.push_back(At(Obj("obstacle_1"), 6.0f, 0.0f, 0.0f));
            slots.push_back(At(Obj("Xtarget_1"), -6.0f, 0.0f, 0.0f));
        }
        // A child named unlike the slots, so that every group also holds something that is not a
        // slot.
        slots.push_back(Obj("Decor"));
        Json root = Obj(name, Json::array({{{"type", "HitTargetGroup"}}}), slots);
        WriteFile(folder + "/" + name + ".prefab.json", root);
    }

    // The prefabs obstacle_1 and Xtarget_1 bear the same names as the side slots in WriteGroup;
    // renaming one side means renaming the other.
    void WriteModels()
    {
        Json obstacle =
            Obj("obstacle_1",
                Json::array(
                    {{{"type", "ObstacleTarget"},
                      {"fields", {{"HP", 25}, {"normalObject", R(2)}, {"damagedObject", R(3)}, {"smashedObject", R(4)}}}}}),
                Json::array({Box("Normal", 2, "HitTarget"), Box("Damaged", 3, "HitTarget", false), Debris(4)}));
        obstacle["id"] = 1;
        WriteFile("Obstacle/obstacle_1.prefab.json", obstacle);
        Json fail =
            Obj("Xtarget_1",
                Json::array(
                    {{{"type", "FailGameTarget"},
                      {"fields",
                       {{"normalObject", R(2)}, {"damagedObject", R(3)}, {"smashedObject", R(4)}, {"_targetType", 1}}}}}),
                Json::array({Box("Normal", 2, "HitTarget"), Box("Damaged", 3, "HitTarget", false), Debris(4)}));
        fail["id"] = 1;
        WriteFile("Xtarget/Xtarget_1.prefab.json", fail);
        // An empty object is enough to fill the chest's ParticleSystemObj reference. The chest has
        // no broken model, which is why id 3 is not used.
        Json fx = Obj("FX");
        fx["id"] = 5;
        Json chest =
            Obj("chesttarget_1",
                Json::array({{{"type", "BoxTarget"},
                              {"fields", {{"hitTarget", R(2)}, {"smashTarget", R(4)}, {"ParticleSystemObj", R(5)}}}}}),
                Json::array({Box("Model", 2, "HitTarget"), Debris(4), fx}));
        chest["id"] = 1;
        WriteFile("chesttarget/chesttarget_1.prefab.json", chest);
    }

    static glm::vec3 NodePos(int style, int path, int node)
    {
        // Styles count from 1, paths and nodes from 0: style 2, path 1, node 3 lies at (230, 1.6,
        // 120). Up to four paths per style keep the x ranges of the styles apart.
        return {100.0f * static_cast<float>(style) + 30.0f * static_cast<float>(path), 1.6f,
                40.0f * static_cast<float>(node)};
    }

    void WriteWorld(const WorldShape& shape = {})
    {
        // Kept so that a test can compare what it sees with what was written.
        mShape = shape;
        for (int s = 1; s <= shape.styles; ++s) {
            Json paths = Json::array();
            for (int p = 0; p < shape.pathsPerStyle; ++p) {
                Json nodes = Json::array();
                for (int n = 0; n < shape.nodesPerPath; ++n) {
                    // The path and style objects get no transform of their own, so a node's
                    // position is also its place in the world.
                    const glm::vec3 pos = NodePos(s, p, n);
                    nodes.push_back(At(Obj("Node" + std::to_string(n)), pos.x, pos.y, pos.z));
                }
                paths.push_back(
                    Obj("CameraPath" + std::to_string(p + 1), Json::array({{{"type", "CameraPathPoint"}}}), nodes));
            }
            // Fog colour and start grow with the style number, so a test can tell which style is
            // in force: style 3 has red 0.3 and start 30. The start stays below the end of 100 up
            // to style 9.
            Json style = Obj("Style" + std::to_string(s),
                             Json::array({{{"type", "SceneStyle"},
                                           {"fields",
                                            {{"fogEnable", true},
                                             {"fogColor", {0.1 * s, 0.2, 0.3, 1.0}},
                                             {"fogStart", 10.0 * s},
                                             {"fogEnd", 100}}}}}),
                             paths);
            WriteFile("scene/style" + std::to_string(s) + ".scene.json", Json{{"objects", Json::array({style})}});
        }
        for (int g = 1; g <= shape.normalGroups; ++g)
            WriteGroup("hit_group_normal", "target_group_" + std::to_string(g), shape.targetsPerGroup, shape.sideObstacles);
        for (int g = 1; g <= shape.bossGroups; ++g)
            WriteGroup("hit_group_boss", "target_group_" + std::to_string(g), 1, false);
        for (int g = 1; g <= shape.bonusGroups; ++g)
            WriteGroup("hit_group_bonus", "target_group_" + std::to_string(g), shape.targetsPerGroup, false);
        // One folder per training stage with a single group in each; only the third has the
        // obstacle and the fail target.
        for (int t = 1; t <= 5; ++t)
            WriteGroup("hit_group_train/target_group_" + std::to_string(t), "target_group_1", 2, t == 3);
        for (int g = 1; g <= shape.chestGroups; ++g)
            WriteGroup("hit_group_chesttarget", "target_group_" + std::to_string(g), 1, false, true);
        for (int m = 1; m <= shape.normalModels; ++m) WriteTarget("hit_target_normal", "hit_target_" + std::to_string(m));
        WriteTarget("hit_target_boss", "hit_target_1");
        WriteTarget("hit_target_bonus", "hit_target_1");
        WriteModels();
        Json director = Obj("Director", Json::array({{{"type", "SceneControl"}}}));
        Json main = Obj("Main", Json::array({{{"type", "Camera"}, {"fields", {{"depth", 0}}}}}));
        main["tag"] = "MainCamera";
        // The tagged camera is a child of this one, so it is carried along wherever the weapon
        // camera moves.
        Json camera = Obj("weapon_camera",
                          Json::array({{{"type", "Camera"}, {"fields", {{"depth", 1}, {"cullingMask", 512}}}},
                                       {{"type", "WeaponCameraControl"}}}),
                          Json::array({main}));
        WriteFile("battle_world.scene.json", Json{{"objects", Json::array({director, camera})}});
    }

    // ---- running it ----

    /// The player at a stage (holding a gun unless gun is 0), a scene loaded and its styles in
    /// place ("GAME_SCENE_LOADED") within maxFrames.
    bool BootScene(uint32_t stage, const std::string& scene = "battle_world", uint32_t gun = 0, int maxFrames = 600)
    {
        PlayerSimpleData& rec = StartNewPlayer();
        // Set before the scene loads, so that whatever reads the stage on loading finds the right
        // one.
        rec.Stage = stage;
        if (gun != 0) rec.CurEquipId = gun;
        // Registered ahead of the load, so the watchers miss nothing the scene reports.
        InstallStandIn();
        engine::SceneManager::LoadSceneImmediate(scene);
        bool loaded = false;
        EventManger::Instance().Register(GameEvent::GAME_SCENE_LOADED,
                                         EventFunc::Keyed(this, 900, [&loaded](const engine::Args&) { loaded = true; }));
        for (int i = 0; i < maxFrames && !loaded; ++i) mHost->Step();
        // The listener writes to a local variable, so it must be gone before this method returns.
        // The key alone names it, hence the empty function.
        EventManger::Instance().Unregister(GameEvent::GAME_SCENE_LOADED, EventFunc::Keyed(this, 900, {}));
        // The event by itself is not enough: Director() needs a live SceneControl.
        return loaded && SceneControl::instance();
    }

    PlayerBattleProxy& Battle() { return *GameDB::Instance().PlayerBattleProxy; }
    // Dereferences without a check, so use it only after BootScene returned true.
    SceneControl& Director() { return *SceneControl::instance(); }

    /// What the battle window does when it opens a battle: the record, then "GAME_START".
    void StartBattle(GamePlayType play, GameModeType mode)
    {
        // The record is in place before the event goes out, since those who answer "GAME_START"
        // may read it at once.
        Battle().InitBattleData(std::make_shared<BattleConfig>(play, mode));
        EventManger::Instance().Trigger(
            GameEvent::GAME_START,
            {static_cast<int>(mode), static_cast<int>(ClientDataManager::Instance().SimpleData->Stage)});
    }

    /// What the rule tests watch: whether a sub-level runs (the shooter fires only then), where the
    /// camera stood at each begin, the clock's reports and the kills.
    void InstallStandIn()
    {
        EventManger& bus = EventManger::Instance();
        bus.Register(GameEvent::SUB_LEVEL_BEGIN, EventFunc::Keyed(this, 1, [this](const engine::Args& a) {
                         mRunning = true;
                         // Stays as it is when the sub-level finishes; only the next begin changes
                         // it.
                         mPhase = engine::ArgInt(a, 0);
                         Transform* camera =
                             WeaponCameraControl::instance() ? WeaponCameraControl::instance()->transform() : nullptr;
                         // Without a camera the origin is stored, so the list still has one entry
                         // per begin and its indexes match the order of sub-levels.
                         mCameraAtBegin.push_back(camera ? camera->position() : glm::vec3(0.0f));
                     }));
        bus.Register(GameEvent::SUB_LEVEL_FINISH,
                     EventFunc::Keyed(this, 2, [this](const engine::Args&) { mRunning = false; }));
        bus.Register(GameEvent::GAME_FAILED, EventFunc::Keyed(this, 3, [this](const engine::Args&) { mRunning = false; }));
        // Resumes fire after a failure without a new begin, so mPhase still names the interrupted
        // sub-level.
        bus.Register(GameEvent::GAME_CONTINUE, EventFunc::Keyed(this, 4, [this](const engine::Args&) { mRunning = true; }));
        bus.Register(GameEvent::GAME_TIME, EventFunc::Keyed(this, 5, [this](const engine::Args& a) {
                         mTimes.push_back({engine::ArgFloat(a, 0), engine::ArgFloat(a, 1)});
                     }));
        bus.Register(GameEvent::TARGET_DESTROY, EventFunc::Keyed(this, 8, [this](const engine::Args& a) {
                         GameModeBase* mode = GameModeBase::instance();
                         // Recorded only when the first argument yields a HitTarget; without a
                         // running mode the level is stored as 0.
                         if (HitTarget* t = engine::ArgObject<HitTarget>(a, 0))
                             mKills.push_back({t->targetType(), t->_maxHP, mPhase, mode ? mode->GetGameLevel() : 0});
                     }));
    }

    /// Records the named events in order ("NAME" or "NAME arg0").
    std::vector<std::string>& Trace(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            // Copied into a string that the listener owns, so it does not depend on the caller's
            // pointer staying valid.
            std::string n = name;
            // Each listener gets a fresh number, so several Trace calls add to each other. All
            // write to one list, which keeps the order between different events.
            EventManger::Instance().Register(
                name, EventFunc::Keyed(this, 100 + mTraceTag++, [this, n](const engine::Args& a) {
                    std::string line = n;
                    // Only an int32 or bool first argument is appended, with true as 1; after any
                    // other kind the line is the bare name.
                    if (!a.empty() && (a[0].is<int32_t>() || a[0].is<bool>())) {
                        line += " " + std::to_string(a[0].is<bool>() ? (a[0].AsBool() ? 1 : 0) : a[0].AsInt());
                    }
                    mTrace.push_back(line);
                }));
        }
        // The live list, not a copy: it goes on growing while the battle runs, and a second call
        // returns the same one.
        return mTrace;
    }

    /// One shot at an object, as the gun casts it; false when firing is not allowed now.
    bool ShootAt(engine::GameObject* aim, float damage)
    {
        GameModeBase* mode = GameModeBase::instance();
        // True from this method means that a ray was cast, not that the target was struck; an
        // obstacle may have taken the damage.
        if (!mRunning || !mode || !mode->IsAllowFire()) return false;
        return ShootThrough(aim, damage);
    }

    /// The visible part of the first live hit target, or null.
    static engine::GameObject* FirstLiveTarget()
    {
        // The gun fires in the frame's update, after new targets took their health.
        const std::vector<engine::GameObject*> parts = LiveTargetParts();
        return parts.empty() ? nullptr : parts.front();
    }

    /// Runs frames, killing a live target per frame (damage 1000) while shooting is on.
    bool RunShooting(const std::function<bool()>& until, int maxFrames = 20000, float damage = 1000.0f)
    {
        // The condition is tested before each shot, so nothing more is fired once it holds, and
        // again after the last frame. A target behind a live obstacle can take more than one
        // frame, since the obstacle is hit first.
        for (int i = 0; i < maxFrames; ++i) {
            if (until()) return true;
            if (mShooting) ShootAt(FirstLiveTarget(), damage);
            mHost->Step();
        }
        return until();
    }
    bool Run(const std::function<bool()>& until, int maxFrames = 20000)
    {
        // Steps the battle without a shot being fired, for tests that let the clock run or shoot
        // for themselves.
        for (int i = 0; i < maxFrames; ++i) {
            if (until()) return true;
            mHost->Step();
        }
        return until();
    }

    // Compares whole lines: "LEVEL_FINISH" does not count "SUB_LEVEL_FINISH 1", and an event with
    // a number must be asked for with it. Only events given to Trace can be counted.
    int Count(const std::string& line) const { return static_cast<int>(std::count(mTrace.begin(), mTrace.end(), line)); }

    fs::path mRes;
    WorldShape mShape;
    bool mRunning = false;
    // Set to false, RunShooting goes on stepping frames but holds its fire.
    bool mShooting = true;
    int mPhase = 0;
    int mTraceTag = 0;
    std::vector<Kill> mKills;
    std::vector<glm::vec3> mCameraAtBegin;
    // The first two arguments of each GAME_TIME event, in the order they arrived.
    std::vector<std::pair<float, float>> mTimes;
    std::vector<std::string> mTrace;
};

}  // namespace battle_test
