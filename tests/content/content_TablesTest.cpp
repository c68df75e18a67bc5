/*
 * Checks the shipped config tables as data. The fixture loads them once for the suite through the
 * game's own config manager, and the tests then only read that shared singleton, so they can run
 * in any order. The checks go from shape (ids, list lengths) through cross references (items, text
 * keys, files on disk) to balance (damage, income, prices, weights). The scene test alone needs no
 * loaded tables: it parses two JSON files itself. The others first assert that the load went
 * through, so a failed load stops them before a table pointer is followed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "framework/util/LanguageUtil.h"

#include "content_Files.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
using engine::Decimal;

// Item types of the item table.
enum ItemTypeNumber {
    // These numbers are compared directly with the type field of the item rows. The item test
    // expects the types present to be exactly 1 to 11, so a new type needs an entry here and a
    // change to that set.
    Gold = 1,
    Diamond = 2,
    Exp = 3,
    TimeProp = 4,
    SpeedUp = 5,
    GunPos = 6,
    MulitOutput = 7,
    KongTouGun = 8,
    AutoMix = 9,
    GunFx = 10,
    Mountings = 11
};

using contenttest::ReadFile;

// Loads the shipped tables once through the real loading sequence.
class ContentTest : public ::testing::Test {
protected:
    // Runs once, before the first test. The runtime, the resource cache and the config manager are
    // process-wide, so whatever another suite left in them is dropped first. The resource root has
    // to be set before Init, or the load would not read the shipped folder.
    static void SetUpTestSuite()
    {
        engine::Runtime::Reset();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        GameConfigManager::Instance().Clear();
        engine::HeadlessHost host;
        // Each answer is appended instead of setting a flag, so a second answer would be visible
        // to EveryTableLoads as well as a false one.
        GameConfigManager::Instance().Init([](bool ok) { sLoadAnswers.push_back(ok); });
        // Runs the host until the callback has answered or the limit is used up. The outcome isn't
        // judged here: with no answer the list stays empty, and EveryTableLoads fails on that.
        host.RunUntil([] { return !sLoadAnswers.empty(); }, 500);
    }
    // Leaves no runtime state or cached resources to the next suite. The config manager isn't
    // cleared here, so a suite that loads tables again has to call Clear itself, as the setup
    // above does.
    static void TearDownTestSuite()
    {
        engine::Runtime::Reset();
        engine::Resources::ClearCache();
    }

    static const GameConfigManager& Cfg() { return GameConfigManager::Instance(); }

    // Keys of a table file in file order, read straight from the file.
    static std::vector<std::string> FileKeys(const std::string& table)
    {
        // ordered_json keeps the keys in file order; the library's default json type would sort
        // them by text, putting "10" before "2".
        auto j = nlohmann::ordered_json::parse(ReadFile(buildpaths::Source("resources/Config") / (table + ".json")));
        std::vector<std::string> keys;
        for (auto it = j["Dic"].begin(); it != j["Dic"].end(); ++it) {
            keys.push_back(it.key());
        }
        return keys;
    }

    // Uses EXPECT, not ASSERT, so a caller looping over a reward list goes on after a bad id and
    // reports the others too. The text in where names the row that holds the id.
    void ExpectItem(long long id, const std::string& where) const
    {
        EXPECT_NE(Cfg().CfgItemBase->Item(id), nullptr) << where << " names item " << id;
    }

    // One entry per answer of Init's callback. It is static because SetUpTestSuite runs before any
    // test object exists.
    static inline std::vector<bool> sLoadAnswers;
};

TEST_F(ContentTest, EveryTableLoads)
{
    // Comparing the whole list demands exactly one answer and that it is true: no answer, a false
    // one or a second one all fail.
    ASSERT_EQ(sLoadAnswers, std::vector<bool>{true});
    ASSERT_TRUE(Cfg().IsLoaded());
}

TEST_F(ContentTest, DicTablesHaveAscendingIdsKeyedByTheirDecimalText)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    // Generic because each table has its own row type. The key must be the plain decimal text of
    // the id, so key "007" on id 7 fails. Starting previous at -1 makes 0 the lowest id accepted,
    // and the strict comparison rules out two rows with one id.
    auto check = [](const std::string& name, const auto& table) {
        long long previous = -1;
        size_t n = 0;
        for (const auto& [key, row] : table) {
            EXPECT_EQ(key, std::to_string(row.id)) << name;
            EXPECT_GT(row.id, previous) << name << " row " << key << " is out of order";
            previous = row.id;
            ++n;
        }
        EXPECT_GT(n, 0u) << name;
        // The count taken straight from the file must match the loaded one, so a row lost on the
        // way into the table shows here.
        EXPECT_EQ(FileKeys(name).size(), n) << name << " has a repeated key";
    };
    // Only tables with numeric ids go through this check. Battle styles and stage elements are
    // plain lists and have a test of their own.
    check("CfgWeapon", *Cfg().CfgWeapon);
    check("CfgPlayerLevel", *Cfg().CfgPlayerLevel);
    check("CfgItemBase", *Cfg().CfgItemBase);
    check("CfgTask", *Cfg().CfgTask);
    check("CfgSignInReward", *Cfg().CfgSignInReward);
    check("CfgTimeProps", *Cfg().CfgTimeProps);
    check("CfgLuckDraw", *Cfg().CfgLuckDraw);
    check("CfgPrivilege", *Cfg().CfgPrivilege);
    check("CfgMuzzleFX", *Cfg().CfgMuzzleFX);
    check("CfgMountings", *Cfg().CfgMountings);
    // Text rows have text ids, so there is no number to order them by; only the key and the id
    // have to agree.
    for (const auto& [key, row] : *Cfg().CfgLanguage) {
        EXPECT_EQ(key, row.id);
    }
}

TEST_F(ContentTest, GunLevelsFormARisingProgressionOverEveryWeaponType)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& guns = *Cfg().CfgWeapon;
    // Exactly 40 rows, together with each of levels 1 to 40 being found below, means the table
    // holds no other id.
    ASSERT_EQ(guns.Count(), 40u);
    std::set<int> types;
    const Configs::WeaponData* previous = nullptr;
    for (int level = 1; level <= 40; ++level) {
        const Configs::WeaponData* gun = guns.Item(level);
        ASSERT_NE(gun, nullptr) << "gun level " << level;
        types.insert(gun->weaponType);
        EXPECT_FALSE(gun->model.empty());
        EXPECT_FALSE(gun->icon.empty());
        EXPECT_FALSE(gun->animation.empty());
        // Each stat is held between a lower bound and its maximum in AppConst. A gun stronger than
        // a maximum therefore needs that constant raised along with the row.
        EXPECT_GT(gun->damage, 0.0f);
        EXPECT_LE(gun->damage, AppConst::ShangHaiMax);
        EXPECT_GT(gun->firingRate, 0.0f);
        EXPECT_LE(gun->firingRate, AppConst::SheSuMax);
        EXPECT_GE(gun->capacity, 1.0f);
        EXPECT_LE(gun->capacity, AppConst::RongLiangMax);
        EXPECT_GT(gun->replacementTime, 0.0f);
        EXPECT_LE(gun->replacementTime, AppConst::HuanDanShiJiangMax);
        EXPECT_LE(gun->maxAccuracy, AppConst::JingZhunDuMax);
        EXPECT_GE(gun->ammo, 1);
        // The two lists run in parallel: num[k] is the count of the item rewards[k].
        EXPECT_EQ(gun->rewards.size(), gun->num.size()) << "gun " << level;
        for (int id : gun->rewards) {
            ExpectItem(id, "gun " + std::to_string(level));
        }
        // Level 1 has nothing below it, so the comparisons start at level 2. Gold cost and offline
        // income must rise at every level, while experience, diamond cost and start level count
        // may stay level for a while but not drop.
        if (previous) {
            EXPECT_GT(gun->goldCost, previous->goldCost) << "gun " << level;
            EXPECT_GT(gun->offline, previous->offline) << "gun " << level;
            EXPECT_GE(gun->experience, previous->experience) << "gun " << level;
            EXPECT_GE(gun->diamondCost, previous->diamondCost) << "gun " << level;
            EXPECT_GE(gun->startLevelCount, previous->startLevelCount) << "gun " << level;
            // Damage is the figure of a single ray, so it is compared within a weapon type only. A
            // row with 10 damage and 8 rays deals 80 a shot, more than a one-ray row with 50. The
            // burst damage test below compares across types.
            if (gun->weaponType == previous->weaponType) {
                EXPECT_GE(gun->damage, previous->damage) << "gun " << level;
            }
        }
        previous = gun;
    }
    // Set equality works both ways: every type from 1 to 7 has a gun, and no gun has a type
    // outside them. CodeTextKeys lists a KEY_weaponType text for the same seven numbers.
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Burst damage per second as the gun fires it: every shot casts the row's ammo rays (the pistol
// classes one, and their rows hold 1) of the row's damage, firingRate shots a minute.
double BurstDamagePerSecond(const Configs::WeaponData& gun)
{
    // The cast comes first so that the whole product is worked out in double. For example, 20
    // damage, 1 ray and 300 shots a minute give 20 * 1 * 300 / 60 = 100 a second. Reload time is
    // left out, so this is the rate while the magazine lasts.
    return static_cast<double>(gun.damage) * gun.ammo * gun.firingRate / 60.0;
}

TEST_F(ContentTest, EveryGunLevelHitsAndEarnsMoreThanTheOneBelowAcrossWeaponTypes)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& guns = *Cfg().CfgWeapon;
    // The figures players see on the type boundaries.
    EXPECT_NEAR(BurstDamagePerSecond(*guns.Item(6)), 86.5, 0.05);
    // The tolerance accepts what rounds to the figure shown: 87.56 passes, 87.7 does not. Retuning
    // either gun on this boundary means changing the figure here too.
    EXPECT_NEAR(BurstDamagePerSecond(*guns.Item(7)), 87.6, 0.05);
    for (int level = 2; level <= 40; ++level) {
        const Configs::WeaponData& below = *guns.Item(level - 1);
        const Configs::WeaponData& gun = *guns.Item(level);
        // These two types cast one ray per shot whatever their row says, so the formula above
        // holds for them only while ammo is 1.
        if (gun.weaponType == 1 || gun.weaponType == 2) {
            EXPECT_EQ(gun.ammo, 1) << "gun " << level;
        }
        // Equal burst damage is accepted between neighbouring levels, while the gold a second
        // checked next must rise strictly.
        EXPECT_GE(BurstDamagePerSecond(gun), BurstDamagePerSecond(below))
            << "gun " << level << " (type " << gun.weaponType << ") against gun " << level - 1 << " (type "
            << below.weaponType << ")";
        // Gold a second: one output tick every 5 s.
        EXPECT_GT(gun.offline / Decimal(5), below.offline / Decimal(5)) << "gun " << level;
        // Diamond prices keep pace: a dearer gun in gold is never cheaper in diamonds.
        if (gun.goldCost > below.goldCost) {
            EXPECT_GE(gun.diamondCost, below.diamondCost) << "gun " << level;
        }
    }
}

// Two guns of a level merge into one of the next, and every gun ticks on the same cycle with the
// same bonuses: a merge never lowers the bag's income only when each level makes at least twice
// the gold of the one below per cycle. The top bar shows the bag's gold a second rounded down, so
// one level-1 gun alone must make at least a gold a second.
TEST_F(ContentTest, AMergeNeverLowersIncomeAndTheFirstGunAloneShowsAGoldASecond)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& guns = *Cfg().CfgWeapon;
    // The income is paid once per cycle, so dividing a gun's offline value by this length gives
    // its gold a second.
    const Decimal cycle(static_cast<int>(AppConst::BagOutputNormalInterval));
    std::vector<std::string> lowered;
    // Stops at 39, because a pair of level-40 guns has no next level to merge into.
    for (int level = 1; level < 40; ++level) {
        const Decimal pair = guns.Item(level)->offline * Decimal(2);
        const Decimal merged = guns.Item(level + 1)->offline;
        // Failures are gathered instead of asserted one by one, so a single run shows how many
        // merges are wrong and lists them all. If a level makes 5 a cycle, the next has to make at
        // least 10: 9 is listed, 10 is not.
        if (merged < pair) {
            lowered.push_back("two level-" + std::to_string(level) + " guns make " + pair.ToString() +
                              " a cycle, one level-" + std::to_string(level + 1) + " gun " + merged.ToString());
        }
    }
    EXPECT_TRUE(lowered.empty()) << lowered.size() << " merges lower the income:\n" << ::testing::PrintToString(lowered);
    // Rounds down as the top bar does. With a 5 s cycle, an income of 9 gives 1.8 and shows 1,
    // which passes; an income of 4 gives 0.8 and would show 0.
    const Decimal shown = Decimal::Floor(guns.Item(1)->offline / cycle);
    EXPECT_TRUE(shown >= Decimal(1)) << "one level-1 gun makes " << guns.Item(1)->offline.ToString() << " gold every "
                                     << cycle.ToString() << " s: the top bar shows " << shown.ToString() << "/s";
}

TEST_F(ContentTest, RewardListsFitTheCellsOfTheWindowsThatShowThem)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    // These are upper limits only, so shorter and empty lists pass. The numbers stand for the
    // cells of each window: a longer reward list in a table needs more cells in its window before
    // the limit here is raised. What the lists hold is checked by RewardListsGrantWhatTheyShow.
    for (const auto& [key, row] : *Cfg().CfgPlayerLevel) EXPECT_LE(row.rewards.size(), 3u) << "level-up " << key;
    for (const auto& [key, row] : *Cfg().CfgWeapon) EXPECT_LE(row.rewards.size(), 2u) << "new gun " << key;
    for (const auto& [key, row] : *Cfg().CfgTask) EXPECT_LE(row.rewards.size(), 3u) << "task row " << key;
    for (const auto& [key, row] : *Cfg().CfgSignInReward) EXPECT_LE(row.itemId.size(), 5u) << "sign-in " << key;
}

TEST_F(ContentTest, AttachmentTextsShowTheirBonusAsAPercentage)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    for (const auto& [key, m] : *Cfg().CfgMountings) {
        // One description key serves both languages, so both columns of the same row are checked.
        for (bool english : {false, true}) {
            const Configs::LanguageData* text = Cfg().CfgLanguage->Item(m.descriptionKey);
            ASSERT_NE(text, nullptr) << m.descriptionKey;
            const std::string& shown = english ? text->English : text->Chinese;
            // The percent sign belongs to the text, so the code that fills {0} has to supply the
            // bare number, such as 15 for 15%.
            EXPECT_NE(shown.find("{0}%"), std::string::npos) << key << ": " << shown;
        }
    }
}

// Art named by the tables that an open feature is drawing now, by its owner; each owner removes
// its lines when its art lands.
const std::set<std::string>& ArtStillBeingDrawn()
{
    // Built once, on the first call, by a lambda that is run on the spot; later calls return the
    // same set. Paths are written as the tables write them, relative to the resources folder and
    // without an extension, so that a plain lookup matches.
    static const std::set<std::string> paths = [] {
        std::set<std::string> p;
        // Gun viewer and attachments: the muzzle-effect and attachment icons.
        for (int i = 1; i <= 8; ++i) p.insert("icon/fx/fx_0" + std::to_string(i));
        // Six types by five colours give 30 paths, from p1_1 to p6_5, the same grid the attachment
        // table has to fill.
        for (int type = 1; type <= 6; ++type)
            for (int colour = 1; colour <= 5; ++colour)
                p.insert("icon/pendant/p" + std::to_string(type) + "_" + std::to_string(colour));
        // Hall screen: the task rows' icons and the timed props' icons.
        for (int i = 1; i <= 8; ++i) p.insert("icon/task/task_" + std::to_string(i));
        for (int i = 1; i <= 4; ++i) p.insert("icon/timeprop/timeprop_" + std::to_string(i));
        // Shop: the privilege icons.
        for (const char* kind : {"output", "sale"})
            for (int i = 1; i <= 5; ++i) p.insert(std::string("icon/privilege/") + kind + "_" + std::to_string(i));
        return p;
    }();
    return paths;
}

TEST_F(ContentTest, EveryIconModelAndEffectPathATableNamesIsAFile)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const fs::path root = buildpaths::Source("resources");
    // Tables name art without its extension, so a path counts as present when its folder holds a
    // regular file with that name followed by a dot and anything else.
    auto isFile = [&](const std::string& path) {
        const fs::path base = root / path;
        // directory_iterator throws on a folder that doesn't exist; this turns that case into an
        // ordinary missing path.
        if (!fs::exists(base.parent_path())) return false;
        for (const auto& entry : fs::directory_iterator(base.parent_path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 matches at the start of the name only. The added dot keeps
            // longer names out: fx_01 is met by fx_01.png but not by fx_010.png.
            if (entry.is_regular_file() && name.rfind(base.filename().string() + ".", 0) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> missing;
    // Collects problems into one list, so that a single run shows all the art that is lacking. An
    // empty path gets its own message, as there is nothing to look up.
    auto expect = [&](const std::string& path, const std::string& where) {
        if (path.empty()) {
            missing.push_back(where + " names no path");
            return;
        }
        // The list of art still being drawn only excuses a missing file. An entry whose file has
        // landed changes nothing, so it can be removed at any time after that.
        if (!isFile(path) && !ArtStillBeingDrawn().count(path)) missing.push_back(where + ": " + path);
    };
    for (const auto& [key, gun] : *Cfg().CfgWeapon) {
        expect(gun.icon, "gun " + key + " icon");
        // The table stores the model relative to the weapons folder. With the prefix the path is
        // not empty even when the model is; the gun progression test is the one that requires a
        // model name.
        expect("weapons/" + gun.model, "gun " + key + " model");
        expect(gun.fireEffect, "gun " + key + " fire effect");
    }
    for (const auto& [key, item] : *Cfg().CfgItemBase) expect(item.icon, "item " + key + " icon");
    for (const auto& [key, fx] : *Cfg().CfgMuzzleFX) {
        for (const std::string* path : {&fx.muzzleFX1, &fx.muzzleFX2, &fx.muzzleFX3, &fx.muzzleFX4, &fx.muzzleFX5})
            expect(*path, "muzzle effect " + key);
    }
    for (const auto& [key, row] : *Cfg().CfgPrivilege) expect(row.privilegeIcon, "privilege " + key + " icon");
    for (const auto& [key, row] : *Cfg().CfgTask) expect(row.taskIcon, "task " + key + " icon");
    for (const auto& [key, row] : *Cfg().CfgTimeProps) expect(row.itemIcon, "timed prop " + key + " icon");
    // The pictures, clips and effects the views name.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                              const std::string& file) {
        // Visits the whole view depth first. A string under the key "asset" is taken as a path;
        // any other value, including an "asset" that isn't a string, is walked further, and plain
        // values end the descent. The lambda is held in a std::function because it has to call
        // itself.
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "asset" && it->is_string()) expect(it->get<std::string>(), file);
                else walk(*it, file);
            }
        } else if (j.is_array()) {
            for (const auto& e : j) walk(e, file);
        }
    };
    int views = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "Builds")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        walk(nlohmann::json::parse(ReadFile(entry.path())), fs::relative(entry.path(), root).string());
        ++views;
    }
    // Guards the walk itself: if the folder held no views, nothing would be missing and the test
    // would pass without having looked at anything.
    EXPECT_GT(views, 20);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(ContentTest, PlayerLevelsAndPrivilegeLaddersFitTogether)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& levels = *Cfg().CfgPlayerLevel;
    ASSERT_EQ(levels.Count(), 100u);
    const auto& privileges = *Cfg().CfgPrivilege;

    // Two ladders, consecutive ascending ids within a type, of the same length.
    std::map<int, std::vector<int>> ladders;
    // Sorts the privilege ids into one ladder per type. They keep the table's order, so the last
    // entry of a ladder is its top rung.
    for (const auto& [key, row] : privileges) {
        ladders[row.privilegeType].push_back(row.id);
        EXPECT_TRUE(row.currencyTpye == 0 || row.currencyTpye == 1) << key;
        EXPECT_GT(row.expenses, Decimal(0)) << key;
        EXPECT_GT(row.proportion, 0.0f) << key;
        EXPECT_LT(row.proportion, 1.0f) << key;
    }
    ASSERT_EQ(ladders.size(), 2u);
    // Asserted before the lookups below, because operator[] on a map would quietly add an empty
    // ladder for a type that isn't there.
    ASSERT_TRUE(ladders.count(1) && ladders.count(2));
    EXPECT_EQ(ladders[1].size(), ladders[2].size());
    for (auto& [type, ids] : ladders) {
        for (size_t i = 1; i < ids.size(); ++i) {
            // The rung after id n is n + 1 within a type, so a ladder may not have gaps or be
            // interleaved with the other one.
            EXPECT_EQ(ids[i], ids[i - 1] + 1) << "privilege type " << type;
            EXPECT_GT(privileges.Item(ids[i])->proportion, privileges.Item(ids[i - 1])->proportion);
        }
    }

    Decimal previousExp = Decimal(0);
    // Starting from the initial bag size means that even level 1 may not offer fewer slots than a
    // new player has. In the same way, starting the experience from 0 makes level 1 ask for a
    // positive amount.
    int previousSlots = AppConst::InitBagCnt;
    std::vector<int> previousLimits;
    int level = 0;
    for (const auto& [key, row] : levels) {
        ++level;
        // Rows are visited in table order, so with the count of 100 this pins the ids to 1 to 100
        // without gaps.
        EXPECT_EQ(row.id, level);
        EXPECT_GT(row.nextLevelExp, previousExp) << "level " << level;
        previousExp = row.nextLevelExp;
        EXPECT_GE(row.posCnt, previousSlots) << "level " << level;
        EXPECT_LE(row.posCnt, AppConst::MaxBagCnt);
        previousSlots = row.posCnt;
        EXPECT_EQ(row.rewards.size(), row.num.size()) << "level " << level;
        for (int id : row.rewards) {
            ExpectItem(id, "player level " + std::to_string(level));
        }
        // Exactly one buyable privilege per type, never lower than at the level before.
        ASSERT_EQ(row.privilegeLevel.size(), 2u) << "level " << level;
        // Two entries that cover two types can only be one of each. Two ids of the same type leave
        // a single value in the set and fail.
        std::set<int> typesSeen;
        for (int id : row.privilegeLevel) {
            const Configs::PrivilegeData* p = privileges.Item(id);
            ASSERT_NE(p, nullptr) << "level " << level << " names privilege " << id;
            typesSeen.insert(p->privilegeType);
        }
        EXPECT_EQ(typesSeen.size(), 2u) << "level " << level;
        // Empty only before level 1, which has no earlier level to be compared with.
        if (!previousLimits.empty()) {
            EXPECT_GE(row.privilegeLevel, previousLimits);
        }
        // After the loop this holds the top level's pair, which the last check compares with the
        // top rung of each ladder. That check also settles the order within the pair: type 1
        // first, then type 2.
        previousLimits = row.privilegeLevel;
    }
    EXPECT_EQ(levels.Item(1)->posCnt, AppConst::InitBagCnt);
    EXPECT_EQ(previousSlots, AppConst::MaxBagCnt);  // every slot unlocks by the top level
    // The top rung of each ladder becomes buyable somewhere.
    EXPECT_EQ(previousLimits, (std::vector<int>{ladders[1].back(), ladders[2].back()}));
}

TEST_F(ContentTest, ItemsNamedByCodeAndTablesExistWithTheirTypes)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& items = *Cfg().CfgItemBase;
    // Ids the code refers to by itself, with the item type it relies on. Both supply drops, the
    // ordinary and the super one, share one type, so the type alone doesn't tell them apart.
    const std::pair<uint32_t, int> byCode[] = {
        {AppConst::GoldId, Gold},       {AppConst::DiamondId, Diamond},           {AppConst::SpeedUpId, SpeedUp},
        {AppConst::GunPosId, GunPos},   {AppConst::MulitOutputId, MulitOutput},   {AppConst::SupplyGunId, KongTouGun},
        {AppConst::AutoMixId, AutoMix}, {AppConst::SupplySuperGunId, KongTouGun}, {200001, GunFx},
    };
    for (const auto& [id, type] : byCode) {
        const Configs::ItemBaseData* item = items.Item(id);
        // Has to be an ASSERT, since the next line reads through the pointer.
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->type, type) << id;
    }
    std::set<int> types;
    for (const auto& [key, item] : items) {
        types.insert(item.type);
        EXPECT_FALSE(item.icon.empty()) << key;
        // These two kinds of item run for a length of time, so a row with no time would grant
        // nothing.
        if (item.type == TimeProp || item.type == SpeedUp) {
            EXPECT_GT(item.time, 0) << key;
        }
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Every muzzle effect and attachment is also an item of its kind, and the reverse.
    for (const auto& [key, fx] : *Cfg().CfgMuzzleFX) {
        // Looked up by the key's text, so the effect and its item must have the same id. Together
        // with the reverse loop below, this pairs effects and attachments one to one with the
        // items of their types.
        ASSERT_NE(items.Item(key), nullptr) << key;
        EXPECT_EQ(items.Item(key)->type, GunFx) << key;
        for (const std::string* path : {&fx.muzzleFX1, &fx.muzzleFX2, &fx.muzzleFX3, &fx.muzzleFX4, &fx.muzzleFX5}) {
            EXPECT_FALSE(path->empty()) << "muzzle effect " << key;
        }
    }
    for (const auto& [key, m] : *Cfg().CfgMountings) {
        ASSERT_NE(items.Item(key), nullptr) << key;
        EXPECT_EQ(items.Item(key)->type, Mountings) << key;
    }
    for (const auto& [key, item] : items) {
        if (item.type == GunFx) {
            EXPECT_TRUE(Cfg().CfgMuzzleFX->ContainsKey(key)) << key;
        }
        if (item.type == Mountings) {
            EXPECT_TRUE(Cfg().CfgMountings->ContainsKey(key)) << key;
        }
    }
    EXPECT_NE(Cfg().CfgMuzzleFX->Item("200001"), nullptr);  // the fallback effect
}

TEST_F(ContentTest, AttachmentsCoverEveryTypeAndColourWithTheirOwnStat)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    // With 30 rows, types 1 to 6, colours 1 to 5 and no pair twice, each of the 6 * 5 = 30
    // combinations must occur exactly once.
    ASSERT_EQ(Cfg().CfgMountings->Count(), 30u);
    std::set<std::pair<int, int>> seen;
    std::map<int, float> lastBonus;
    for (const auto& [key, m] : *Cfg().CfgMountings) {
        EXPECT_GE(m.type, 1);
        EXPECT_LE(m.type, 6);
        EXPECT_GE(m.colour, 1);
        EXPECT_LE(m.colour, 5);
        EXPECT_TRUE(seen.insert({m.type, m.colour}).second) << "two rows of type " << m.type << " colour " << m.colour;
        // The order of this array is a rule: position type - 1 is the stat that type improves, so
        // type 1 is damage and type 6 is offline income. Adding or moving a stat means renumbering
        // the types in the table.
        const float stats[] = {m.damage, m.firingRate, m.capacity, m.diffusion, m.replacementTime, m.offline};
        for (int s = 0; s < 6; ++s) {
            if (s == m.type - 1) {
                EXPECT_GT(stats[s], 0.0f) << key;
                EXPECT_LT(stats[s], 1.0f) << key;  // spread and reload shrink by 1 - value
            } else {
                // Compared exactly, since an attachment must leave the five stats that aren't its
                // own untouched, not merely change them a little.
                EXPECT_EQ(stats[s], 0.0f) << key;
            }
        }
        EXPECT_FALSE(m.descriptionKey.empty()) << key;
        // A composed piece (next colour, same type) is always better.
        float bonus = stats[m.type - 1];
        // Compares each row with the previous one of its type in table order, so the colours of a
        // type need to be listed from weakest to strongest. A bonus of 0.1 after 0.05 passes; a
        // second 0.05 would fail.
        if (lastBonus.count(m.type)) {
            EXPECT_GT(bonus, lastBonus[m.type]) << key;
        }
        lastBonus[m.type] = bonus;
    }
    EXPECT_EQ(seen.size(), 30u);
}

TEST_F(ContentTest, TasksCoverEveryConditionTypeInBothKinds)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    std::set<int> daily, achieve;
    int dailyRows = 0;
    for (const auto& [key, task] : *Cfg().CfgTask) {
        ASSERT_TRUE(task.taskType == 0 || task.taskType == 1) << key;
        (task.taskType == 0 ? daily : achieve).insert(task.conditionType);
        dailyRows += task.taskType == 0 ? 1 : 0;
        ASSERT_FALSE(task.conditionCount.empty()) << key;
        EXPECT_GT(task.conditionCount[0], 0) << key;
        // This condition carries a second number, a gun level that must exist in the weapon table.
        // The text test expects both {0} and {1} in its description for the same reason.
        if (task.conditionType == 8) {
            ASSERT_GE(task.conditionCount.size(), 2u) << key;
            EXPECT_NE(Cfg().CfgWeapon->Item(task.conditionCount[1]), nullptr) << key;
        }
        // A weight of 0 is allowed; only a negative one is refused.
        EXPECT_GE(task.random, 0) << key;
        EXPECT_EQ(task.rewards.size(), task.num.size()) << key;
        EXPECT_FALSE(task.rewards.empty()) << key;
        for (int id : task.rewards) {
            ExpectItem(id, "task " + key);
        }
        EXPECT_TRUE(task.linkTo >= 0 && task.linkTo <= 3) << key;
    }
    const std::set<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    // Equality rules out unknown types as well as missing ones, so a ninth condition type has to
    // be added here and have a row in both kinds.
    EXPECT_EQ(daily, all);
    EXPECT_EQ(achieve, all);
    EXPECT_GT(dailyRows, 6);  // six are drawn each day; more makes the draw a choice
}

TEST_F(ContentTest, CalendarWheelAndShopRowsAreComplete)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    // Sign-in: the flat list of pairs has two rounds of seven; the seventh is a muzzle effect.
    std::vector<std::pair<int, float>> entries;
    // Flattens the rows into one run of days, so how many days share a row makes no difference.
    // Index 6 is the seventh day and index 7 starts the second round.
    for (const auto& [key, row] : *Cfg().CfgSignInReward) {
        ASSERT_EQ(row.itemId.size(), row.itemCount.size()) << key;
        for (size_t k = 0; k < row.itemId.size(); ++k) {
            entries.emplace_back(row.itemId[k], row.itemCount[k]);
        }
    }
    ASSERT_EQ(entries.size(), 14u);
    for (const auto& [id, count] : entries) {
        ExpectItem(id, "sign-in");
        EXPECT_GT(count, 0.0f);
    }
    EXPECT_EQ(Cfg().CfgItemBase->Item(entries[6].first)->type, GunFx);

    // Wheel: eight slots with positive weights.
    ASSERT_EQ(Cfg().CfgLuckDraw->Count(), 8u);
    for (const auto& [key, slot] : *Cfg().CfgLuckDraw) {
        ExpectItem(slot.rewards, "wheel slot " + key);
        EXPECT_GT(slot.num, 0) << key;
        EXPECT_GT(slot.random, 0) << key;
    }

    // Timed props: the window shows row i as id i + 1, so ids run from 1 without gaps.
    int expected = 1;
    for (const auto& [key, prop] : *Cfg().CfgTimeProps) {
        EXPECT_EQ(prop.id, expected++);
        EXPECT_GT(prop.time, 0);
        EXPECT_GT(prop.diamond, 0);
    }
    // The counter ends one above the number of rows, so at least 3 means at least two timed props.
    EXPECT_GE(expected, 3);
}

TEST_F(ContentTest, RewardListsGrantWhatTheyShow)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    // Every reward list: ids and counts of equal length, every id an item, and a count of 1 for
    // items whose grant ignores the count (timed gold, speed-up, output boost, gun drops).
    const std::set<int> countIgnored = {TimeProp, SpeedUp, MulitOutput, KongTouGun};
    // An ASSERT inside a lambda leaves only the lambda. A list that fails is dropped at that point
    // and the next list is still checked.
    auto check = [&](const std::string& where, const std::vector<int32_t>& ids, const std::vector<double>& counts) {
        ASSERT_EQ(ids.size(), counts.size()) << where;
        for (size_t k = 0; k < ids.size(); ++k) {
            const auto* item = Cfg().CfgItemBase->Item(ids[k]);
            ASSERT_NE(item, nullptr) << where << " names item " << ids[k];
            EXPECT_GT(counts[k], 0.0) << where << " item " << ids[k];
            if (countIgnored.count(item->type)) {
                EXPECT_EQ(counts[k], 1.0) << where << " item " << ids[k];
            }
        }
    };
    // Guns and player levels count in Decimal, the other tables in plain numbers. Turning them all
    // into double lets one check serve every table.
    auto decimals = [](const std::vector<Decimal>& v) {
        std::vector<double> out;
        for (const Decimal& d : v) out.push_back(d.ToDouble());
        return out;
    };
    for (const auto& [key, row] : *Cfg().CfgTask) check("task " + key, row.rewards, {row.num.begin(), row.num.end()});
    for (const auto& [key, row] : *Cfg().CfgPlayerLevel) check("player level " + key, row.rewards, decimals(row.num));
    for (const auto& [key, row] : *Cfg().CfgWeapon) check("gun " + key, row.rewards, decimals(row.num));
    // A wheel slot grants a single item, so its id and count are wrapped as lists of one.
    for (const auto& [key, row] : *Cfg().CfgLuckDraw) check("wheel slot " + key, {row.rewards}, {double(row.num)});

    // The sign-in: at least two rounds of seven, the first round's seventh a muzzle effect; gold
    // counts multiply the best gun's price, so they stay small (5 and 20 gun prices).
    std::vector<std::pair<int32_t, float>> entries;
    for (const auto& [key, row] : *Cfg().CfgSignInReward) {
        check("sign-in " + key, row.itemId, {row.itemCount.begin(), row.itemCount.end()});
        // Bounded by both lists because a length mismatch reported by check doesn't stop this
        // loop.
        for (size_t k = 0; k < row.itemId.size() && k < row.itemCount.size(); ++k) {
            entries.emplace_back(row.itemId[k], row.itemCount[k]);
        }
    }
    ASSERT_GE(entries.size(), 14u);
    EXPECT_TRUE(Cfg().CfgMuzzleFX->ContainsKey(std::to_string(entries[6].first))) << entries[6].first;
    std::vector<float> gold;
    for (const auto& [id, count] : entries) {
        if (id == static_cast<int32_t>(AppConst::GoldId)) gold.push_back(count);
    }
    // Compares the whole list in calendar order: there are exactly two gold days, the first worth
    // 5 gun prices and the second 20. Adding a gold day or changing an amount must be repeated
    // here.
    EXPECT_EQ(gold, (std::vector<float>{5.0f, 20.0f}));
    // The super drop would be shown but an ordinary drop granted: the calendar names the drop it grants.
    for (const auto& [id, count] : entries) EXPECT_NE(id, 100011) << "sign-in names the super drop";

    // The wheel: eight slots whose weights sum to 100.
    int sum = 0;
    for (const auto& [key, slot] : *Cfg().CfgLuckDraw) sum += slot.random;
    EXPECT_EQ(Cfg().CfgLuckDraw->Count(), 8u);
    // With a sum of 100 each weight reads directly as a percentage, so 15 is a 15% share. Raising
    // one slot means lowering others by the same amount.
    EXPECT_EQ(sum, 100);
}

TEST_F(ContentTest, BattleStylesAndStageElementsCoverEveryStage)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& styles = Cfg().CfgTargetStyle->mDataList;
    ASSERT_EQ(styles.size(), 8u);  // one row per battle scene style
    for (const auto& s : styles) {
        EXPECT_GE(s.targetIdStart, 1);
        EXPECT_LE(s.targetIdStart, s.targetIdEnd);
    }
    const auto& elements = Cfg().CfgStageElement->mDataList;
    // Goes well past what the early rows need, so that the table has to keep covering stages far
    // into the game.
    for (int stage = 1; stage <= 2000; ++stage) {
        // Takes the first row whose range holds the stage, so where ranges overlap the earlier row
        // wins. A negative end leaves the range open: a row from 41 to -1 covers stage 41 and
        // everything after it.
        auto row = std::find_if(elements.begin(), elements.end(), [stage](const Configs::StageElementData& e) {
            return e.stageIdStart <= stage && (e.stageIdEnd < 0 || stage <= e.stageIdEnd);
        });
        ASSERT_NE(row, elements.end()) << "no stage element row covers stage " << stage;
        EXPECT_LE(row->obstacleIdStart, row->obstacleIdEnd) << stage;
        EXPECT_LE(row->failGameTargetIdStart, row->failGameTargetIdEnd) << stage;
    }
}

// Text keys the code looks up, beside the keys the tables name.
std::vector<std::string> CodeTextKeys()
{
    // Kept by hand: a key that code starts to look up has to be added here, or this suite won't
    // notice when the language table lacks it. Keys that are named by table rows don't belong
    // here, as the test gathers those from the tables.
    std::vector<std::string> keys = {
        LanguageUtil::InitManager,
        LanguageUtil::InitConfig,
        LanguageUtil::LoadHall,
        LanguageUtil::InitFailed,
        ErrorCode::GoldTooLittle,
        ErrorCode::DiamondTooLittle,
        ErrorCode::NoEmptyBag,
        ErrorCode::AchieveMaxGunLevel,
        ErrorCode::BagIsLock,
        ErrorCode::InvalidName,
        ErrorCode::RepeatName,
        ErrorCode::InvalidNameLen,
        "KEY_GIFT_DAY",
        "KEY_GIFT_HOURS",
        "KEY_GIFT_MINUTES",
        "KEY_Noti_SignIn_Title",
        "KEY_Noti_SignIn_Content",
        "KEY_Noti_OfflineGold_Title",
        "KEY_Noti_OfflineGold_Content",
        "KEY_TIPS_1",
        "KEY_TIPS_2",
        "KEY_TIPS_3",
        "KEY_TIPS_4",
        "KEY_TIPS_26",
        "KEY_TIPS_37",
        "KEY_TIPS_41",
        "KEY_TIPS_42",
        "KEY_TIPS_44",
        "KEY_TIPS_45",
        "KEY_TIPS_46",
        "KEY_TIPS_51",
        "KEY_TIPS_52",
        "KEY_Button_11",
        "KEY_Button_17",
        "KEY_Button_30",
        "KEY_Button_34",
        "KEY_Button_35",
        "KEY_Button_41",
        "KEY_Button_42",
        "KEY_Button_43",
        "KEY_GET_BTN",
        "KEY_AimTip",
        "KEY_STAGE",
        "KEY_BOSSNode",
        "KEY_GoldNode",
        "KEY_FailReason_target",
        "KEY_FailReason_timeup",
        "KEY_RESULT_TITLE_STAGE",
        "KEY_RESULT_TITLE_CHALLENGE",
        "KEY_Levelfinish_tips_1",
        "KEY_Levelfinish_tips_2",
        "KEY_REWARD_NUMBER",
        "KEY_SCORE_NUMBER",
        "KEY_ChallengeLocked",
        "KEY_TASKTIPS_1",
        "KEY_TASKTIPS_2",
        "KEY_TEACH_TIP_1",
        "KEY_TEACH_TIP_2",
        "KEY_TEACH_TIP_3",
        "KEY_TEACH_TIP_4",
        "KEY_Points",
        "KEY_Pass",
        "SpeedUpOverflow",
        "SpeedUp",
        "Output",
        "PendantBoxCountdown",
        "GunOutput",
        "LockTip",
        "MixTip",
        // The desktop's own messages: the Back key's quit question, a second start on a folder in
        // use, the saves that fail (with their causes) and succeed again.
        "HallQuitAsk",
        "KEY_Button_OK",
        "KEY_Button_Cancel",
        "BoardFreeUpFailed",
        "FolderInUse",
        "SaveFailed",
        "SaveRecovered",
        "SaveCauseNoSpace",
        "SaveCauseTooLarge",
        "SaveCauseReadOnly",
        "SaveCauseNoAccess",
        "SaveCauseOther",
    };
    // The numbered families are built in loops. If a family grows, its upper bound has to grow
    // with it, or the new texts go unchecked.
    for (int i = 1; i <= 26; ++i) {
        keys.push_back("KEY_HitText_" + std::to_string(i));
    }
    for (int t = 1; t <= 7; ++t) {
        keys.push_back("KEY_weaponType_" + std::to_string(t));
    }
    return keys;
}

// "{0}", "{1}"... used by a text.
std::set<std::string> Placeholders(const std::string& text)
{
    // Matches digits in braces only and is compiled once. The result is a set, so order and
    // repeats don't count: "{0} of {1}" and "{1}: {0}" give the same answer, which leaves a
    // translation free to reorder its words.
    static const std::regex placeholder(R"(\{\d+\})");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
        out.insert(it->str());
    }
    return out;
}

TEST_F(ContentTest, EveryTextKeyExistsInBothLanguagesWithTheSamePlaceholders)
{
    ASSERT_TRUE(Cfg().IsLoaded());
    const auto& language = *Cfg().CfgLanguage;
    // All the keys are gathered first and looked up in one loop, so that a failure can say which
    // row or code asked for the missing text.
    std::vector<std::pair<std::string, std::string>> named;  // (key, who names it)
    for (const std::string& key : CodeTextKeys()) {
        named.emplace_back(key, "code");
    }
    for (const auto& [key, gun] : *Cfg().CfgWeapon) {
        named.emplace_back(gun.weaponName, "gun " + key);
    }
    for (const auto& [key, item] : *Cfg().CfgItemBase) {
        named.emplace_back(item.nameKey, "item " + key);
        named.emplace_back(item.detailKey, "item " + key);
    }
    for (const auto& [key, task] : *Cfg().CfgTask) {
        named.emplace_back(task.taskDescribe, "task " + key);
    }
    for (const auto& [key, prop] : *Cfg().CfgTimeProps) {
        named.emplace_back(prop.itemName, "timed prop " + key);
        named.emplace_back(prop.itemDescribe, "timed prop " + key);
    }
    for (const auto& [key, p] : *Cfg().CfgPrivilege) {
        named.emplace_back(p.privilegeName, "privilege " + key);
        named.emplace_back(p.privilegeDescribe, "privilege " + key);
    }
    for (const auto& [key, m] : *Cfg().CfgMountings) {
        named.emplace_back(m.descriptionKey, "attachment " + key);
    }
    for (const auto& [key, who] : named) {
        EXPECT_NE(language.Item(key), nullptr) << who << " names the missing text key \"" << key << "\"";
    }
    // Goes over every row of the language table, including texts that nothing above has named.
    for (const auto& [key, row] : language) {
        EXPECT_FALSE(row.Chinese.empty()) << key;
        EXPECT_FALSE(row.English.empty()) << key;
        EXPECT_EQ(Placeholders(row.Chinese), Placeholders(row.English)) << key;
    }
    // Formats the code fills must carry their placeholder.
    for (const char* key : {"SaveFailed", "KEY_STAGE", "KEY_TIPS_45", "KEY_TIPS_51", "KEY_Button_41", "KEY_Button_43",
                            "KEY_Noti_OfflineGold_Content", "KEY_REWARD_NUMBER", "KEY_SCORE_NUMBER", "MixTip", "GunOutput",
                            "SpeedUp", "Output", "PendantBoxCountdown"}) {
        ASSERT_NE(language.Item(key), nullptr) << key;
        // Checking the Chinese column is enough, because the loop above has already required the
        // English one to have the same placeholders. The set must be exactly {0}: a text with an
        // extra {1} fails as well.
        EXPECT_EQ(Placeholders(language.Item(key)->Chinese), std::set<std::string>{"{0}"}) << key;
    }
    for (const auto& [key, task] : *Cfg().CfgTask) {
        const std::set<std::string> expected =
            task.conditionType == 8 ? std::set<std::string>{"{0}", "{1}"} : std::set<std::string>{"{0}"};
        EXPECT_EQ(Placeholders(language.Item(task.taskDescribe)->Chinese), expected) << "task " << key;
    }
    // The shown column is the Chinese one.
    EXPECT_EQ(LanguageUtil::GetLanguage(ErrorCode::GoldTooLittle), language.Item("10001")->Chinese);
}

TEST_F(ContentTest, SceneWeightListsAreUsable)
{
    // The weight lists of the first scene's constants component, as generated with the tables.
    auto component = nlohmann::json::parse(ReadFile(buildpaths::Source("tools/content/AppConstConfig.fields.json")));
    // ASSERT, because the weight lists below are read out of this component's fields.
    ASSERT_EQ(component["type"], "AppConstConfig");
    const auto& fields = component["fields"];
    // The game reads them from the scene, where they are pasted: both say the same.
    auto scene = nlohmann::json::parse(ReadFile(buildpaths::Source("resources/InitScene.scene.json")));
    int inScene = 0;
    // Searches the whole scene tree, since the component may sit at any depth. It goes on into a
    // component it has found, so the count covers nested ones too.
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "AppConstConfig") {
                ++inScene;
                EXPECT_EQ(j["fields"], fields)
                    << "the scene's AppConstConfig differs from tools/content/AppConstConfig.fields.json";
            }
            for (const auto& [key, value] : j.items()) find(value);
        } else if (j.is_array()) {
            for (const auto& e : j) find(e);
        }
    };
    find(scene);
    // Without this, a scene that lacks the component would pass, as there would have been nothing
    // to compare. Two copies fail as well, even when both are equal.
    EXPECT_EQ(inScene, 1);

    std::set<std::string> supplyKinds;
    int supplyTotal = 0;
    for (const auto& row : fields["SupplyRandomProbaility"]) {
        // insert reports false in second when the kind is already there, which catches a repeated
        // row.
        EXPECT_TRUE(supplyKinds.insert(row["Type"].get<std::string>()).second) << "one row per supply kind";
        EXPECT_GE(row["RandomProbability"].get<int>(), 0);
        supplyTotal += row["RandomProbability"].get<int>();
    }
    // A single weight may be 0, which takes that kind out of the draw, but the weights can't all
    // be 0, since a weighted draw needs something to pick from.
    EXPECT_GT(supplyTotal, 0);
    EXPECT_TRUE(supplyKinds.count("Gun"));
    EXPECT_TRUE(supplyKinds.count("SuperGun")) << "the super batch can be offered once unlocked";

    int chestTotalWithoutFx = 0;
    for (const auto& row : fields["TreasureChestProbaility"]) {
        // Effects are left out of this sum, so the remaining kinds must have weight of their own:
        // weights of 100 for Fx and 0 for the rest would fail. The coefficient below is checked
        // for all rows, Fx included.
        if (row["Type"] != "Fx") {
            chestTotalWithoutFx += row["RandomProbability"].get<int>();
        }
        EXPECT_GT(row["coefficient"].get<float>(), 0.0f);
    }
    EXPECT_GT(chestTotalWithoutFx, 0);

    int multiplierTotal = 0;
    for (const auto& row : fields["MulitipleRewardProbaility"]) {
        const int n = row["MulitipleNum"].get<int>();
        // Every reward multiplier on offer lies between 3 and 10, both ends included, even one
        // whose weight is 0.
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 10);
        multiplierTotal += row["RandomProbability"].get<int>();
    }
    EXPECT_GT(multiplierTotal, 0);
}

}  // namespace
