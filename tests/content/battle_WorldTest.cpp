// The battle world as shipped: style scenes with their fog and camera paths, the group templates,
// targets, obstacles, fail targets, chests and effects the scene director and the targets look
// for, checked on the files themselves (names, child nodes, layers, animator parameters and clips,
// the model filters of every style, stage range and mode).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reads scenes, templates, controllers and config tables as plain JSON and checks the names, links
// and numbers in them, without starting the engine. ReadJson is the base: LoadTemplate, Folder,
// Controller and TableRows turn resource names into paths for it, while Field, RefTarget and Walk
// dig into the parsed trees. The tests rest on these helpers and keep no shared state beyond kRes.
// Absent data comes back as an empty container, a null pointer or a JSON value that is not an
// object, so callers check before they go deeper.
const fs::path kRes = buildpaths::Source("resources");

Json ReadJson(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions switched off, a missing file or broken text gives a discarded value, for
    // which is_object() is false.
    Json j = Json::parse(ss.str(), nullptr, false);
    return j;
}

Json LoadTemplate(const std::string& path)
{
    // "effects/effect_hit_01" is read from effects/effect_hit_01.prefab.json below kRes.
    return ReadJson(kRes / (path + ".prefab.json"));
}

/// Templates of a resource folder by name ("hit_target_3" -> its JSON).
std::map<std::string, Json> Folder(const std::string& folder)
{
    std::map<std::string, Json> out;
    const fs::path dir = kRes / folder;
    // Iterating a folder that does not exist would throw; an empty map lets the caller's own
    // expectation fail instead.
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const std::string ext = ".prefab.json";
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the extension.
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            out[name.substr(0, name.size() - ext.size())] = ReadJson(e.path());
    }
    return out;
}

/// The number after `prefix` in a model name, or -1.
int NameNumber(const std::string& name, const std::string& prefix)
{
    if (name.rfind(prefix, 0) != 0) return -1;
    try {
        // stoi reads the leading digits, so "hit_target_12" gives 12. With nothing after the
        // prefix it throws, which ends in -1 like a wrong prefix.
        return std::stoi(name.substr(prefix.size()));
    } catch (...) {
        return -1;
    }
}

// Returns the first component of that type, or null. The pointer leads into obj, so obj must
// outlive it; do not pass a temporary and keep the result.
const Json* Component(const Json& obj, const std::string& type)
{
    if (!obj.contains("components")) return nullptr;
    for (const Json& c : obj["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Returns a copy of the field, or a JSON null when the component or the field is absent. Calling
// get<double>() or get<bool>() on that null throws, which gtest reports as a failure of the
// running test.
Json Field(const Json& obj, const std::string& type, const std::string& field)
{
    const Json* c = Component(obj, type);
    if (!c || !c->contains("fields") || !(*c)["fields"].contains(field)) return nullptr;
    return (*c)["fields"][field];
}

// Visits an object before its children, depth first. The callback cannot stop the walk; a return
// inside it ends only the current visit.
void Walk(const Json& obj, const std::function<void(const Json&)>& f)
{
    f(obj);
    if (obj.contains("children"))
        for (const Json& c : obj["children"]) Walk(c, f);
}

// The walk runs to its end, so if two objects carried the same id the later one would be returned.
// Objects without an id count as -1.
const Json* ById(const Json& root, int id)
{
    const Json* found = nullptr;
    Walk(root, [&](const Json& o) {
        if (o.value("id", -1) == id) found = &o;
    });
    return found;
}

// Resolves a reference field inside the same template: {"ref": 7} yields the object whose id is 7.
// A null or differently shaped field yields null, which is how optional parts show up as absent.
const Json* RefTarget(const Json& root, const Json& ref)
{
    if (!ref.is_object() || !ref.contains("ref")) return nullptr;
    return ById(root, ref["ref"].get<int>());
}

bool HasCollider(const Json& o)
{
    return Component(o, "BoxCollider") || Component(o, "SphereCollider") || Component(o, "CapsuleCollider") ||
           Component(o, "MeshCollider");
}

/// Layers of every collider-carrying object below (and at) `o`.
std::set<std::string> ColliderLayers(const Json& o)
{
    std::set<std::string> out;
    Walk(o, [&](const Json& x) {
        // An object without a layer counts as "Default", so a forgotten layer shows up in the set
        // and breaks the exact comparisons made with it.
        if (HasCollider(x)) out.insert(x.value("layer", "Default"));
    });
    return out;
}

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// A missing transform or position means the origin; a position that is present must hold three
// numbers.
Vec3 Position(const Json& o)
{
    Vec3 v;
    if (o.contains("transform") && o["transform"].contains("position")) {
        const Json& p = o["transform"]["position"];
        v = {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
    }
    return v;
}

// The rotation is a list of angles, so identity means that all are zero. A full turn written as
// 360 would not pass.
bool IdentityRotation(const Json& o)
{
    if (!o.contains("transform") || !o["transform"].contains("rotation")) return true;
    for (const Json& a : o["transform"]["rotation"])
        if (std::abs(a.get<double>()) > 1e-6) return false;
    return true;
}

// The angle about the vertical axis in degrees, 0 when no rotation is stored. Pitch and roll are
// ignored.
double Yaw(const Json& o)
{
    if (!o.contains("transform") || !o["transform"].contains("rotation")) return 0;
    return o["transform"]["rotation"][1].get<double>();
}

/// The controller a component field names, parsed.
Json Controller(const Json& obj)
{
    // An asset named "battle_anim/target_appear" leads to
    // battle_anim/target_appear.controller.json. An object without an Animator or a controller
    // gives a JSON null, hence the is_object() checks in the tests.
    const Json c = Field(obj, "Animator", "controller");
    if (!c.is_object() || !c.contains("asset")) return nullptr;
    return ReadJson(kRes / (c["asset"].get<std::string>() + ".controller.json"));
}

// Keeps the rows in file order, which matters for tables whose rows are taken by position. A
// missing table gives no rows.
std::vector<Json> TableRows(const std::string& table)
{
    Json j = ReadJson(kRes / "Config" / (table + ".json"));
    std::vector<Json> rows;
    if (j.is_object() && j.contains("mDataList"))
        for (const Json& r : j["mDataList"]) rows.push_back(r);
    return rows;
}

// Both ends are included: a range of 1 to 9 counts model 9. Names without a number give -1 and
// stay out even if a range began below zero.
int CountInRange(const std::map<std::string, Json>& models, const std::string& prefix, int lo, int hi)
{
    int n = 0;
    for (const auto& [name, j] : models) {
        const int k = NameNumber(name, prefix);
        if (k >= 0 && lo <= k && k <= hi) ++n;
    }
    return n;
}

// ----------------------------------------------------------------------------- style scenes

TEST(BattleWorld, EveryStyleSceneHasFogAndTwoPathsOfEightNodes)
{
    for (int s = 1; s <= 8; ++s) {
        SCOPED_TRACE("scene/style" + std::to_string(s));
        const Json scene = ReadJson(kRes / "scene" / ("style" + std::to_string(s) + ".scene.json"));
        ASSERT_TRUE(scene.is_object() && scene.contains("objects"));
        ASSERT_EQ(scene["objects"].size(), 1u) << "one style root per scene";
        const Json& root = scene["objects"][0];
        ASSERT_NE(Component(root, "SceneStyle"), nullptr);
        // Every style must store these fields itself: an absent one is a JSON null, and
        // get<bool>() on it throws.
        EXPECT_TRUE(Field(root, "SceneStyle", "fogEnable").get<bool>());
        EXPECT_EQ(Field(root, "SceneStyle", "fogColor").size(), 4u);
        EXPECT_LT(Field(root, "SceneStyle", "fogStart").get<double>(), Field(root, "SceneStyle", "fogEnd").get<double>());

        int paths = 0;
        // Each prop as its position and the radius of its footprint on the ground.
        std::vector<std::pair<Vec3, double>> props;
        for (const Json& c : root["children"])
            if (c.value("name", "") == "Props")
                for (const Json& p : c["children"]) {
                    // The radius reaches the far edge of the part farthest out: a part at x 3, z 4
                    // with scales 2 and 1 on those axes gives 5 + 1 = 6. Half of 0.5 stands for a
                    // part with no scale of its own. Height plays no role.
                    double radius = 0;
                    for (const Json& part : p["children"]) {
                        const Vec3 q = Position(part);
                        double half = 0.5;
                        if (part.contains("transform") && part["transform"].contains("scale")) {
                            const Json& sc = part["transform"]["scale"];
                            half = std::max(std::abs(sc[0].get<double>()), std::abs(sc[2].get<double>())) * 0.5;
                        }
                        radius = std::max(radius, std::hypot(q.x, q.z) + half);
                    }
                    // The prop's own scale enlarges the whole footprint: radius 6 at scale 1.5
                    // becomes 9. Only the first component is read, so props are expected to be
                    // scaled alike along x and z.
                    if (p.contains("transform") && p["transform"].contains("scale"))
                        radius *= p["transform"]["scale"][0].get<double>();
                    props.emplace_back(Position(p), radius);
                }
        ASSERT_GT(props.size(), 20u) << "a style is a furnished range";
        // The walk finds path objects at any depth. An ASSERT inside this lambda leaves only the
        // lambda, so the remaining paths are still visited.
        Walk(root, [&](const Json& o) {
            if (!Component(o, "CameraPathPoint")) return;
            ++paths;
            // Challenge battles play two levels of four sub-levels on one path.
            ASSERT_EQ(o["children"].size(), 8u) << o.value("name", "");
            for (const Json& node : o["children"]) {
                // The group lands 15 units ahead of the node: nothing may stand in that corridor.
                const Vec3 p = Position(node);
                const double yaw = Yaw(node) * M_PI / 180.0;
                // Yaw 0 looks along +Z and yaw 90 along +X.
                const double fx = std::sin(yaw), fz = std::cos(yaw);
                for (const auto& [q, radius] : props) {
                    // Finds the point on the line of sight nearest to the prop, from the node to
                    // 18 units ahead, 3 beyond the group's place. For a node at the origin with
                    // yaw 0 and a prop at x 4, z 20, t is cut from 20 to 18 and the distance is
                    // about 4.47; with radius 2 that leaves 2.47, just enough.
                    const double t = std::clamp((q.x - p.x) * fx + (q.z - p.z) * fz, 0.0, 18.0);
                    const double dx = p.x + fx * t - q.x, dz = p.z + fz * t - q.z;
                    EXPECT_GT(std::sqrt(dx * dx + dz * dz) - radius, 2.0)
                        << o.value("name", "") << "/" << node.value("name", "") << " looks into a prop";
                }
            }
        });
        EXPECT_GE(paths, 2);
    }
}

// ----------------------------------------------------------------------------- group templates

const char* const kGroupFolders[] = {"hit_group_normal", "hit_group_boss", "hit_group_bonus", "hit_group_train",
                                     "hit_group_chesttarget"};

TEST(BattleWorld, GroupsFaceMinusZAndStartMovingOnTheirParameterIntoTheEndClip)
{
    for (const char* folder : kGroupFolders) {
        const auto groups = Folder(folder);
        ASSERT_FALSE(groups.empty()) << folder;
        for (const auto& [name, g] : groups) {
            SCOPED_TRACE(std::string(folder) + "/" + name);
            // The level and training filters pick groups by this number, so a name without one
            // could not be chosen by them.
            EXPECT_GE(NameNumber(name, "target_group_"), 1);
            EXPECT_TRUE(IdentityRotation(g)) << "the group's -Z faces the camera once the director turns it";
            ASSERT_NE(Component(g, "HitTargetGroup"), nullptr);
            int targets = 0;
            for (const Json& slot : g["children"]) {
                const std::string s = slot.value("name", "");
                const bool known = s.rfind("target_", 0) == 0 || s.rfind("obstacle_", 0) == 0 || s.rfind("Xtarget_", 0) == 0;
                EXPECT_TRUE(known) << "slot " << s;
                EXPECT_TRUE(IdentityRotation(slot)) << s;
                // "Xtarget_" slots do not start with "target_", so a group made only of fail
                // targets would still count as having no target.
                targets += s.rfind("target_", 0) == 0;
                if (std::string(folder) == "hit_group_chesttarget") {
                    EXPECT_EQ(s.rfind("target_", 0), 0u) << s;
                }
            }
            EXPECT_GE(targets, 1) << "a sub-level with no target never clears";

            // The default clip name applies when the group stores no string in endAnimationName.
            std::string endClip = "target_group_1";
            if (Json e = Field(g, "HitTargetGroup", "endAnimationName"); e.is_string()) endClip = e.get<std::string>();
            const Json ctrl = Controller(g);
            ASSERT_TRUE(ctrl.is_object());
            bool startMove = false;
            // The type matters as well as the name, because the parameter is set with SetBool.
            for (const Json& p : ctrl["parameters"])
                startMove |= p.value("name", "") == "startMove" && p.value("type", "") == "bool";
            EXPECT_TRUE(startMove);
            const Json& layer = ctrl["layers"][0];
            bool endFound = false, reachable = false;
            for (const Json& st : layer["states"]) {
                // The clip must sit in a state other than the default one; otherwise it would play
                // from the first frame, before startMove is set. If several states use the clip,
                // the last one decides.
                if (st.contains("clip") && st["clip"].is_object() && st["clip"].value("name", "") == endClip)
                    endFound = st.value("name", "") != layer.value("defaultState", "");
                if (st.value("name", "") == layer.value("defaultState", "") && st.contains("transitions"))
                    for (const Json& t : st["transitions"])
                        for (const Json& c : t["conditions"]) reachable |= c.value("parameter", "") == "startMove";
            }
            EXPECT_TRUE(endFound) << "the entrance ends when the clip " << endClip << " plays, after the idle state";
            EXPECT_TRUE(reachable) << "the idle state leaves on startMove";
        }
    }
}

/// The largest |x| a group's slots reach, in the template and in any key of its clips.
double ReachX(const Json& g, const std::string& prefix)
{
    // The 0.6 added to each position is the half width allowed for what stands in the slot: a slot
    // at x -3.5 reaches 4.1, and a key that moves it to x 4 raises that to 4.6.
    double m = 0;
    for (const Json& slot : g["children"])
        if (slot.value("name", "").rfind(prefix, 0) == 0) m = std::max(m, std::abs(Position(slot).x) + 0.6);
    // Slots move during the entrance, so the template's positions alone would understate the
    // reach. An empty prefix matches every slot and every curve path.
    const Json ctrl = Controller(g);
    for (const Json& st : ctrl["layers"][0]["states"])
        if (st.contains("clip") && st["clip"].is_object())
            for (const Json& c : st["clip"]["curves"])
                if (c.value("path", "").rfind(prefix, 0) == 0 && c.value("property", "") == "localPosition")
                    for (const Json& k : c["keys"]) m = std::max(m, std::abs(k["value"][0].get<double>()) + 0.6);
    return m;
}

TEST(BattleWorld, ChestSlotsStandBesideEveryTargetGroup)
{
    // One reach for all normal and boss groups, since a chest group is combined with any of them.
    // If the widest reaches 4.6, the chest slots must be at least 5.2 from the middle.
    double groupReach = 0;
    for (const char* folder : {"hit_group_normal", "hit_group_boss"})
        for (const auto& [name, g] : Folder(folder)) groupReach = std::max(groupReach, ReachX(g, ""));
    for (const auto& [name, g] : Folder("hit_group_chesttarget")) {
        double nearest = 1e9;
        for (const Json& slot : g["children"]) nearest = std::min(nearest, std::abs(Position(slot).x));
        // The chest's near edge stays clear of the farthest edge any target reaches while moving.
        EXPECT_GE(nearest - 0.6, groupReach) << name << ": a chest would stand inside the group";
    }
}

// ----------------------------------------------------------------------------- model filters

TEST(BattleWorld, EveryStyleStageAndModeFindsAModelOfEachKind)
{
    // Group filter of level battles by game level; the other modes keep every template.
    const auto normalGroups = Folder("hit_group_normal");
    const auto bossGroups = Folder("hit_group_boss");
    for (int level : {1, 10, 11, 20, 21}) {
        // Levels up to 10 may use groups 1 to 10, levels up to 20 groups 1 to 20, and later ones
        // have no practical limit. The sampled levels lie on both sides of each step.
        const int cap = level <= 10 ? 10 : level <= 20 ? 20 : 1 << 30;
        EXPECT_GE(CountInRange(normalGroups, "target_group_", 0, cap), 2) << "level " << level;
        EXPECT_GE(CountInRange(bossGroups, "target_group_", 0, cap), 2) << "level " << level;
    }
    EXPECT_GE(Folder("hit_group_bonus").size(), 2u);
    // Each training stage looks for the group with its own number, so a count of files would not
    // be enough.
    for (int stage = 1; stage <= 5; ++stage)
        EXPECT_TRUE(fs::exists(kRes / "hit_group_train" / ("target_group_" + std::to_string(stage) + ".prefab.json")))
            << "training stage " << stage;
    EXPECT_FALSE(Folder("hit_group_chesttarget").empty());
    EXPECT_FALSE(Folder("chesttarget").empty());

    // Target models by style row (training keeps 1-9; bonus is never filtered).
    const auto normal = Folder("hit_target_normal"), boss = Folder("hit_target_boss");
    EXPECT_FALSE(Folder("hit_target_bonus").empty());
    const auto styles = TableRows("CfgTargetStyle");
    ASSERT_EQ(styles.size(), 8u) << "one row per style, taken by position";
    for (const Json& row : styles) {
        // The range comes from the table and the models from the folders, so changing either one
        // alone can leave a style without models.
        const int lo = row["targetIdStart"].get<int>(), hi = row["targetIdEnd"].get<int>();
        EXPECT_GE(CountInRange(normal, "hit_target_", lo, hi), 2) << "style " << row["styleId"];
        EXPECT_GE(CountInRange(boss, "hit_target_", lo, hi), 1) << "style " << row["styleId"];
    }
    EXPECT_GE(CountInRange(normal, "hit_target_", 0, 9), 1);
    EXPECT_GE(CountInRange(boss, "hit_target_", 0, 9), 1);

    // Obstacles and fail targets by stage range; every stage has a row.
    const auto obstacles = Folder("Obstacle"), xtargets = Folder("Xtarget");
    const auto elements = TableRows("CfgStageElement");
    // 9 and 10, 29 and 30, and 59 and 60 are neighbours, so a gap between two rows at these stages
    // leaves hit null. The very large stages need a row that reaches far enough.
    for (int stage : {1, 9, 10, 29, 30, 59, 60, 1000, 6000000}) {
        const Json* hit = nullptr;
        for (const Json& r : elements) {
            const int s0 = r["stageIdStart"].get<int>(), s1 = r["stageIdEnd"].get<int>();
            // A negative end means the row has no upper limit: start 60 with end -1 takes stage
            // 1000. The first matching row wins, so row order matters where ranges overlap.
            if ((s1 < 0 && stage >= s0) || (s0 <= stage && stage <= s1)) {
                hit = &r;
                break;
            }
        }
        ASSERT_NE(hit, nullptr) << "stage " << stage;
        EXPECT_GE(
            CountInRange(obstacles, "obstacle_", (*hit)["obstacleIdStart"].get<int>(), (*hit)["obstacleIdEnd"].get<int>()),
            1)
            << "stage " << stage;
        EXPECT_GE(CountInRange(xtargets, "Xtarget_", (*hit)["failGameTargetIdStart"].get<int>(),
                               (*hit)["failGameTargetIdEnd"].get<int>()),
                  1)
            << "stage " << stage;
    }
    EXPECT_GE(CountInRange(obstacles, "obstacle_", 0, 9), 1);
    EXPECT_GE(CountInRange(xtargets, "Xtarget_", 0, 9), 1);
}

// ----------------------------------------------------------------------------- models

/// Debris: 6-10 pieces, each a rigid body with a collider, all off the shootable layer.
void ExpectDebris(const Json* smash, const std::string& what)
{
    // This ends only the helper, so the calling test goes on with its other checks.
    ASSERT_NE(smash, nullptr) << what;
    // The default is true, so a template that leaves the flag out fails: hidden has to be written
    // down.
    EXPECT_FALSE(smash->value("active", true)) << what << ": debris waits hidden";
    ASSERT_TRUE(smash->contains("children"));
    const size_t n = (*smash)["children"].size();
    EXPECT_GE(n, 6u) << what;
    EXPECT_LE(n, 10u) << what;
    for (const Json& piece : (*smash)["children"]) {
        EXPECT_NE(Component(piece, "Rigidbody"), nullptr) << what;
        EXPECT_TRUE(HasCollider(piece)) << what;
    }
    // The whole set is compared, so a single piece on another layer fails, and so does debris
    // without colliders.
    EXPECT_EQ(ColliderLayers(*smash), std::set<std::string>{"Debris"}) << what;
}

TEST(BattleWorld, TargetsHaveTheirModelsLayersAppearanceAndSound)
{
    int count = 0;
    for (const char* folder : {"hit_target_normal", "hit_target_boss", "hit_target_bonus", "chesttarget"}) {
        // Chests carry a different component type, but its shared fields have the same names, so
        // one loop can check both.
        const bool box = std::string(folder) == "chesttarget";
        const std::string type = box ? "BoxTarget" : "HitTarget";
        for (const auto& [name, t] : Folder(folder)) {
            SCOPED_TRACE(std::string(folder) + "/" + name);
            ++count;
            ASSERT_NE(Component(t, type), nullptr);
            const Json* hit = RefTarget(t, Field(t, type, "hitTarget"));
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(ColliderLayers(*hit), std::set<std::string>{"HitTarget"});
            // The broken model is optional. Where there is one it starts hidden and must take hits
            // on the same layer as the whole model.
            if (const Json* broken = RefTarget(t, Field(t, type, "brokenTarget"))) {
                EXPECT_FALSE(broken->value("active", true));
                EXPECT_EQ(ColliderLayers(*broken), std::set<std::string>{"HitTarget"});
            }
            ExpectDebris(RefTarget(t, Field(t, type, "smashTarget")), name);
            EXPECT_GT(Field(t, type, "explodeForce").get<double>(), 0);
            if (box) {
                EXPECT_NE(RefTarget(t, Field(t, type, "ParticleSystemObj")), nullptr);
            }
            // The appearance ends (layer 0 reaches normalised time 1), which starts the group moving.
            const Json ctrl = Controller(t);
            ASSERT_TRUE(ctrl.is_object());
            const Json& layer = ctrl["layers"][0];
            for (const Json& st : layer["states"])
                if (st.value("name", "") == layer.value("defaultState", "")) {
                    // The default is true, so the state has to say outright that it does not loop.
                    EXPECT_FALSE(st.value("loop", true));
                }
            const Json clip = Field(t, "AudioSource", "clip");
            ASSERT_TRUE(clip.is_object());
            // The clip is stored without an extension, and only an .ogg file satisfies it.
            EXPECT_TRUE(fs::exists(kRes / (clip["asset"].get<std::string>() + ".ogg"))) << clip;
        }
    }
    // Counted over all four folders, so an empty folder cannot pass unnoticed as long as the
    // others fall short of 60.
    EXPECT_GE(count, 60);
}

TEST(BattleWorld, ObstaclesBreakOrStandAndOnlyBreakableOnesAreShootable)
{
    const auto obstacles = Folder("Obstacle");
    ASSERT_EQ(obstacles.size(), 10u);
    int unbreakable = 0;
    for (const auto& [name, o] : obstacles) {
        SCOPED_TRACE(name);
        // A negative HP marks an obstacle that cannot be broken; zero would fall into the
        // breakable branch.
        const double hp = Field(o, "ObstacleTarget", "HP").get<double>();
        const Json* normal = RefTarget(o, Field(o, "ObstacleTarget", "normalObject"));
        ASSERT_NE(normal, nullptr);
        ExpectDebris(RefTarget(o, Field(o, "ObstacleTarget", "smashedObject")), name);
        std::set<std::string> layers = ColliderLayers(*normal);
        // The damaged model is optional. Its layers join those of the normal model, so both have
        // to meet the same rule below.
        if (const Json* d = RefTarget(o, Field(o, "ObstacleTarget", "damagedObject"))) {
            EXPECT_FALSE(d->value("active", true));
            for (const auto& l : ColliderLayers(*d)) layers.insert(l);
        }
        if (hp < 0) {
            ++unbreakable;
            // Still solid (it stops rays by its collider) but never aimed at: off the shootable layer.
            EXPECT_FALSE(layers.empty());
            EXPECT_EQ(layers.count("HitTarget"), 0u);
        } else {
            // Every collider of a breakable obstacle must be shootable, in its damaged form as
            // well; one on another layer fails the comparison.
            EXPECT_EQ(layers, std::set<std::string>{"HitTarget"});
        }
    }
    EXPECT_EQ(unbreakable, 3);
}

TEST(BattleWorld, FailTargetsCoverTheFourKindsWithTheirEffects)
{
    const auto xs = Folder("Xtarget");
    ASSERT_EQ(xs.size(), 8u);
    // Maps each target type to the number of templates that have it.
    std::map<int, int> kinds;
    for (const auto& [name, x] : xs) {
        SCOPED_TRACE(name);
        ++kinds[Field(x, "FailGameTarget", "_targetType").get<int>()];
        const Json* normal = RefTarget(x, Field(x, "FailGameTarget", "normalObject"));
        ASSERT_NE(normal, nullptr);
        EXPECT_EQ(ColliderLayers(*normal), std::set<std::string>{"HitTarget"});
        ExpectDebris(RefTarget(x, Field(x, "FailGameTarget", "smashedObject")), name);
        // The warning hit plays the particle systems of the leaves; one of them faces the camera.
        int leafSystems = 0;
        bool atCamera = false;
        Walk(x, [&](const Json& o) {
            // A leaf here is an object with no children entry at all; one with an empty list is
            // not counted.
            if (!o.contains("children") && Component(o, "ParticleSystem")) {
                ++leafSystems;
                atCamera |= o.value("name", "") == "Particle_atCamera";
            }
        });
        EXPECT_GE(leafSystems, 2);
        EXPECT_TRUE(atCamera);
        EXPECT_TRUE(Component(x, "AudioSource"));
    }
    // The maps must be equal: types 1 to 4 twice each, which accounts for all eight templates. A
    // fifth type fails even if the total stays at eight.
    EXPECT_EQ(kinds, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
}

TEST(BattleWorld, EffectsOverlayAndEveryNamedAssetExist)
{
    const Json spark = LoadTemplate("effects/effect_hit_01");
    int systems = 0;
    Walk(spark, [&](const Json& o) { systems += Component(o, "ParticleSystem") != nullptr; });
    EXPECT_GE(systems, 1);
    EXPECT_TRUE(LoadTemplate("effects/effect_hit_02").is_object());

    const Json overlay = LoadTemplate("Builds/gameplay/FailTargetOverlay");
    ASSERT_TRUE(overlay.is_object());
    EXPECT_EQ(Field(overlay, "FailGameTargetInterface", "inkImageList").size(), 3u);
    EXPECT_EQ(Field(overlay, "FailGameTargetInterface", "inkObjectList").size(), 3u);
    // Pairs each animator field with the state that must exist on layer 0 of its controller.
    // Playing a state by name needs this exact spelling.
    for (const auto& [field, state] : {std::pair{"blastAni", "Blast"}, std::pair{"flashAni", "Flash"}}) {
        const Json* holder = RefTarget(overlay, Field(overlay, "FailGameTargetInterface", field));
        ASSERT_NE(holder, nullptr) << field;
        bool found = false;
        const Json ctrl = Controller(*holder);
        for (const Json& st : ctrl["layers"][0]["states"]) found |= st.value("name", "") == state;
        EXPECT_TRUE(found) << state;
    }
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(fs::exists(kRes / "image" / ("ink" + std::to_string(i) + ".png")));

    // Every asset the battle world names is on disk.
    std::vector<fs::path> files;
    // The folders are searched with their subfolders, and only .json files are scanned. A folder
    // that does not exist makes the iterator throw and fails the test.
    for (const char* dir : {"scene", "hit_group_normal", "hit_group_boss", "hit_group_bonus", "hit_group_train",
                            "hit_group_chesttarget", "hit_target_normal", "hit_target_boss", "hit_target_bonus", "Obstacle",
                            "Xtarget", "chesttarget", "effects", "material/fx"})
        for (const auto& e : fs::recursive_directory_iterator(kRes / dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    files.push_back(kRes / "Builds/gameplay/FailTargetOverlay.prefab.json");
    // A set, so an asset named by many templates is reported once.
    std::set<std::string> missing;
    // Held in a std::function because the lambda has to call itself by name.
    std::function<void(const Json&)> scan = [&](const Json& j) {
        if (j.is_object()) {
            if (j.contains("asset") && j["asset"].is_string()) {
                const std::string p = j["asset"].get<std::string>();
                bool ok = false;
                // An asset name does not tell its kind, so a file with any one of these extensions
                // satisfies it.
                for (const char* ext : {".mat.json", ".controller.json", ".ogg", ".png", ".prefab.json"})
                    ok |= fs::exists(kRes / (p + ext));
                if (!ok) missing.insert(p);
            }
            // Textures are named by a plain string instead of an asset object, and only a .png
            // counts.
            if (j.contains("texture") && j["texture"].is_string() &&
                !fs::exists(kRes / (j["texture"].get<std::string>() + ".png")))
                missing.insert(j["texture"].get<std::string>());
            // The search continues below every object, including one that names an asset, so
            // nested references are found at any depth.
            for (const auto& [k, v] : j.items()) scan(v);
        } else if (j.is_array()) {
            for (const Json& v : j) scan(v);
        }
    };
    for (const auto& f : files) scan(ReadJson(f));
    // The list is put together only when the check fails, because gtest evaluates the streamed
    // message only then.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s;
        for (const auto& m : missing) s += m + " ";
        return s;
    }();
}

}  // namespace
