// Merging the local player record into the server's copy, field by field.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/player/PlayerSimpleData.h"
#include "engine/data/DateTime.h"
#include "engine/data/Json.h"

namespace {

using engine::DateTime;

// One hand-written merge: setUp fills both records, the merge runs into the server copy, and check
// looks at that copy only. The name goes into the failure trace, so it should state the rule being
// tried.
struct MergeCase {
    const char* name;
    std::function<void(PlayerSimpleData& server, PlayerSimpleData& local)> setUp;
    std::function<void(const PlayerSimpleData& merged)> check;
};

// Covers the values where a plausible but wrong comparison would give a different answer: numbers
// as text, signed against unsigned, null against empty. The test after it checks the basic rule of
// the fields more evenly.
TEST(PlayerMergeTest, FieldRulesTable)
{
    // One day apart. The cases capture both by reference, which is fine because they run before
    // this function returns.
    const DateTime early(2024, 3, 1, 8, 0, 0);
    const DateTime late(2024, 3, 2, 8, 0, 0);
    const std::vector<MergeCase> cases = {
        {"GoldStr larger local number wins",
         [](auto& s, auto& l) {
             s.GoldStr = "150";
             l.GoldStr = "200";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "200"); }},
        {"GoldStr smaller local leaves server",
         [](auto& s, auto& l) {
             s.GoldStr = "150";
             l.GoldStr = "100";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "150"); }},
        // As texts "9" > "10"; as numbers the local 10 is larger.
        {"GoldStr compared as numbers",
         [](auto& s, auto& l) {
             s.GoldStr = "9";
             l.GoldStr = "10";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "10"); }},
        {"GoldStr fractions",
         [](auto& s, auto& l) {
             // Equal as numbers, so the local value is not larger and the server's text stays
             // exactly as written, with its trailing zero.
             s.GoldStr = "1.50";
             l.GoldStr = "1.5";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "1.50"); }},
        {"GoldStr past 64 bits",
         [](auto& s, auto& l) {
             // The two differ only in the last of 29 digits. A 64-bit integer cannot hold them and
             // a double would see them as equal, so the comparison has to be made in Decimal.
             s.GoldStr = "79228162514264337593543950334";
             l.GoldStr = "79228162514264337593543950335";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "79228162514264337593543950335"); }},
        {"GoldStr unreadable local never wins",
         [](auto& s, auto& l) {
             // A text that is not a number must not replace a good balance, although as text
             // "lots" sorts after "150".
             s.GoldStr = "150";
             l.GoldStr = "lots";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "150"); }},
        {"GoldStr unreadable server loses",
         [](auto& s, auto& l) {
             // The reverse: when the server's own text cannot be read, a readable local number
             // replaces it.
             s.GoldStr = "";
             l.GoldStr = "5";
         },
         [](const auto& m) { EXPECT_EQ(m.GoldStr, "5"); }},
        {"CharExpStr empty server takes local",
         [](auto& s, auto& l) {
             // Zero is the telling value here. If the empty text were read as 0, the local "0"
             // would not be larger and the field would stay empty.
             s.CharExpStr = "";
             l.CharExpStr = "0";
         },
         [](const auto& m) { EXPECT_EQ(m.CharExpStr, "0"); }},
        {"CharExpStr larger server stays",
         [](auto& s, auto& l) {
             // The local text is longer but the number is smaller, so neither length nor rounding
             // may decide.
             s.CharExpStr = "300";
             l.CharExpStr = "299.9";
         },
         [](const auto& m) { EXPECT_EQ(m.CharExpStr, "300"); }},
        // The lifetime counts never go down, whichever copy holds the larger.
        {"TotalGoldStr larger local wins",
         [](auto& s, auto& l) {
             s.TotalGoldStr = "1";
             l.TotalGoldStr = "999";
         },
         [](const auto& m) { EXPECT_EQ(m.TotalGoldStr, "999"); }},
        {"TotalGoldStr larger server stays",
         [](auto& s, auto& l) {
             // Compared as texts, "999" would beat "1000" and the lifetime total would drop.
             s.TotalGoldStr = "1000";
             l.TotalGoldStr = "999";
         },
         [](const auto& m) { EXPECT_EQ(m.TotalGoldStr, "1000"); }},
        {"TotalGoldStr compared as numbers past 64 bits",
         [](auto& s, auto& l) {
             // Text order would keep "9" here, since it sorts after a number that starts with 7.
             s.TotalGoldStr = "9";
             l.TotalGoldStr = "79228162514264337593543950335";
         },
         [](const auto& m) { EXPECT_EQ(m.TotalGoldStr, "79228162514264337593543950335"); }},
        {"TotalGoldStr unreadable local never wins",
         [](auto& s, auto& l) {
             s.TotalGoldStr = "5";
             l.TotalGoldStr = "x";
         },
         [](const auto& m) { EXPECT_EQ(m.TotalGoldStr, "5"); }},
        {"Uid never",
         [](auto& s, auto& l) {
             // The account id is the server's to give, so even a larger local one is ignored.
             s.Uid = 7;
             l.Uid = 9;
         },
         [](const auto& m) { EXPECT_EQ(m.Uid, 7u); }},
        {"Gem below server leaves server",
         [](auto& s, auto& l) {
             s.Gem = 50;
             l.Gem = 40;
         },
         [](const auto& m) { EXPECT_EQ(m.Gem, 50u); }},
        {"Gem unsigned 64-bit",
         [](auto& s, auto& l) {
             // All 64 bits set. Read as a signed number this would be -1 and lose to 1.
             s.Gem = 1;
             l.Gem = 0xFFFFFFFFFFFFFFFFull;
         },
         [](const auto& m) { EXPECT_EQ(m.Gem, 0xFFFFFFFFFFFFFFFFull); }},
        {"TotalGem larger local wins",
         [](auto& s, auto& l) {
             // This case and the next try both directions, because TotalGem has no row in the
             // table of the next test.
             s.TotalGem = 87;
             l.TotalGem = 160;
         },
         [](const auto& m) { EXPECT_EQ(m.TotalGem, 160u); }},
        {"TotalGem larger server stays",
         [](auto& s, auto& l) {
             s.TotalGem = 271;
             l.TotalGem = 102;
         },
         [](const auto& m) { EXPECT_EQ(m.TotalGem, 271u); }},
        {"CharLevel larger",
         [](auto& s, auto& l) {
             s.CharLevel = 3;
             l.CharLevel = 4;
         },
         [](const auto& m) { EXPECT_EQ(m.CharLevel, 4u); }},
        {"Stage larger only",
         [](auto& s, auto& l) {
             s.Stage = 8;
             l.Stage = 2;
         },
         [](const auto& m) { EXPECT_EQ(m.Stage, 8u); }},
        {"CallGunId different (may go down)",
         [](auto& s, auto& l) {
             // The local value replaces the server's even when it is smaller, unlike Stage just
             // above.
             s.CallGunId = 8;
             l.CallGunId = 2;
         },
         [](const auto& m) { EXPECT_EQ(m.CallGunId, 2u); }},
        {"SoundToggle false over true",
         [](auto& s, auto& l) {
             // The player's last setting counts. Under a larger-wins rule, false could not replace
             // true and the sound would come back on.
             s.SoundToggle = true;
             l.SoundToggle = false;
         },
         [](const auto& m) { EXPECT_FALSE(m.SoundToggle); }},
        {"SignatureTime later",
         [&](auto& s, auto& l) {
             s.SignatureTime = late;
             l.SignatureTime = early;
         },
         [&](const auto& m) { EXPECT_EQ(m.SignatureTime, late); }},
        {"ChallengeUseTime later local wins",
         [&](auto& s, auto& l) {
             s.ChallengeUseTime = early;
             l.ChallengeUseTime = late;
         },
         [&](const auto& m) { EXPECT_EQ(m.ChallengeUseTime, late); }},
        {"FSignatureTime different (earlier wins)",
         [&](auto& s, auto& l) {
             // This date follows the local copy and not the later day, so it can move backwards,
             // unlike SignatureTime.
             s.FSignatureTime = late;
             l.FSignatureTime = early;
         },
         [&](const auto& m) { EXPECT_EQ(m.FSignatureTime, early); }},
        {"null text differs from empty",
         [](auto& s, auto& l) {
             // Null and empty are different states of the field. If the merge treated them as
             // equal, the server would keep its empty text and the null would be lost.
             s.DailyTaskIDList = NullableString("");
             l.DailyTaskIDList = NullableString();
         },
         [](const auto& m) { EXPECT_TRUE(m.DailyTaskIDList.IsNull()); }},
        {"SupplyAutoMixSecond never",
         [](auto& s, auto& l) {
             // The local value is larger and different, yet neither matters: this field stays as
             // the server has it.
             s.SupplyAutoMixSecond = 5.0;
             l.SupplyAutoMixSecond = 50.0;
         },
         [](const auto& m) { EXPECT_EQ(m.SupplyAutoMixSecond, 5.0); }},
        {"SpeedUpRemainingSecond different",
         [](auto& s, auto& l) {
             // Time used up locally must stay used up. Keeping the larger value would hand back
             // the 50 seconds.
             s.SpeedUpRemainingSecond = 50.0;
             l.SpeedUpRemainingSecond = 0.0;
         },
         [](const auto& m) { EXPECT_EQ(m.SpeedUpRemainingSecond, 0.0); }},
        {"PrivilegeOutputUpId larger (signed)",
         [](auto& s, auto& l) {
             // -1 has to rank below 2. Converted to unsigned it would become the largest value and
             // win.
             s.PrivilegeOutputUpId = 2;
             l.PrivilegeOutputUpId = -1;
         },
         [](const auto& m) { EXPECT_EQ(m.PrivilegeOutputUpId, 2); }},
        {"GuideStep larger",
         [](auto& s, auto& l) {
             s.GuideStep = 1;
             l.GuideStep = 6;
         },
         [](const auto& m) { EXPECT_EQ(m.GuideStep, 6); }},
        {"KV different",
         [](auto& s, auto& l) {
             // The text is taken over whole as the local record has it.
             s.KV = "{}";
             l.KV = R"({"SR":"1"})";
         },
         [](const auto& m) { EXPECT_EQ(m.KV, R"({"SR":"1"})"); }},
        {"muzzle effect defaults when both empty",
         [](auto& s, auto& l) {
             // Neither copy has an effect or a list, so the merge itself has to fill in 200001 as
             // both the chosen and the unlocked one.
             s.WeaEffId = 0;
             l.WeaEffId = 0;
             s.UnlockWeaEffL = "";
             l.UnlockWeaEffL = "";
         },
         [](const auto& m) {
             EXPECT_EQ(m.WeaEffId, 200001u);
             EXPECT_EQ(m.UnlockWeaEffL, "200001");
         }},
        {"muzzle effect local choice kept",
         [](auto& s, auto& l) {
             // With values present, the default stays out of the way and the local choice arrives
             // together with the list that unlocks it.
             s.WeaEffId = 200001;
             l.WeaEffId = 200003;
             s.UnlockWeaEffL = "200001";
             l.UnlockWeaEffL = "200001|200003";
         },
         [](const auto& m) {
             EXPECT_EQ(m.WeaEffId, 200003u);
             EXPECT_EQ(m.UnlockWeaEffL, "200001|200003");
         }},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSimpleData server;
        PlayerSimpleData local;
        // An empty number text counts as unreadable, so both records start with the same readable
        // zero. This comes before setUp, which lets a case overwrite it, with an empty text too.
        server.GoldStr = local.GoldStr = "0";
        server.CharExpStr = local.CharExpStr = "0";
        c.setUp(server, local);
        // Taken before the merge, so that a write to the wrong record shows up below whichever
        // field it hits.
        const std::string localBefore = engine::DumpJson(local.ToJsonRaw());
        // The answer is true in the cases where the server's value stays as well, so it does not
        // tell whether the field changed.
        EXPECT_TRUE(server.MergeNewData(local));
        c.check(server);
        EXPECT_EQ(engine::DumpJson(local.ToJsonRaw()), localBefore) << "the local record changed";
    }
}

/// Which copy a field's merge keeps.
enum class Keeps { Larger, Local, Server };

/// One field's rule, tried in both directions: the server holding the first value and the local
/// record the second, then the other way round.
struct FieldRow {
    // Must be the field's name as it stands in the JSON, because the test compares these names
    // with the keys of the record.
    const char* name;
    Keeps keeps;
    // Writes the second value when the flag is true and the first otherwise. The same function
    // fills both the server and the local record.
    std::function<void(PlayerSimpleData&, bool second)> set;
    std::function<bool(const PlayerSimpleData&)> isSecond;  // the merged record holds the second value
};

// Builds a row from a member pointer. T is deduced from the field and from both values, so they
// must agree exactly: a uint32_t field needs 7u and a text field needs S("a"), or the call does
// not compile. The lambdas copy the values, since they outlive this call.
template <class T>
FieldRow Row(const char* name, Keeps keeps, T PlayerSimpleData::*field, T first, T second)
{
    // `second` is the larger of the two where the rule compares.
    return {name, keeps, [=](PlayerSimpleData& r, bool useSecond) { r.*field = useSecond ? second : first; },
            [=](const PlayerSimpleData& r) { return r.*field == second; }};
}

// Runs each field through the merge twice with the values swapped. One direction alone could not
// tell a larger-wins rule from one that simply takes the local value.
TEST(PlayerMergeTest, EveryFieldsRuleInBothDirections)
{
    const DateTime early(2024, 3, 1, 8, 0, 0);
    const DateTime late(2024, 3, 2, 8, 0, 0);
    using S = std::string;
    using N = NullableString;
    using R = PlayerSimpleData;
    // For Larger rows the second value must be the greater one, as the merge sees it. The muzzle
    // effect rows use ids other than 0 and lists that are not empty, so that the default filled in
    // by the merge does not hide the rule.
    const std::vector<FieldRow> rows = {
        Row("Uid", Keeps::Server, &R::Uid, 7u, 9u),
        Row("CharName", Keeps::Local, &R::CharName, S("甲"), S("乙")),
        Row("CharExpStr", Keeps::Larger, &R::CharExpStr, S("9"), S("10")),
        Row("CharLevel", Keeps::Larger, &R::CharLevel, 3u, 4u),
        Row("GoldStr", Keeps::Larger, &R::GoldStr, S("150"), S("1500.5")),
        Row("Gem", Keeps::Larger, &R::Gem, uint64_t{40}, uint64_t{50}),
        Row("Signature", Keeps::Larger, &R::Signature, 2u, 3u),
        Row("SignatureTime", Keeps::Larger, &R::SignatureTime, early, late),
        Row("ViewSignatureTime", Keeps::Larger, &R::ViewSignatureTime, early, late),
        Row("SignTableData", Keeps::Server, &R::SignTableData, S("a"), S("b")),
        Row("F", Keeps::Local, &R::F, 1u, 2u),
        Row("FSignatureTime", Keeps::Local, &R::FSignatureTime, early, late),
        Row("LuckDraw", Keeps::Larger, &R::LuckDraw, 1u, 2u),
        Row("LuckDrawTime", Keeps::Larger, &R::LuckDrawTime, early, late),
        Row("Stage", Keeps::Larger, &R::Stage, 2u, 8u),
        Row("BagItemsStr", Keeps::Local, &R::BagItemsStr, S("x"), S("y")),
        Row("MyGunMaxLevel", Keeps::Larger, &R::MyGunMaxLevel, 4u, 9u),
        Row("CallGunId", Keeps::Local, &R::CallGunId, 2u, 8u),
        Row("CurEquipId", Keeps::Larger, &R::CurEquipId, 1u, 2u),
        Row("GunBuyCntDicStr", Keeps::Local, &R::GunBuyCntDicStr, S("x"), S("y")),
        Row("PrevActiveTime", Keeps::Larger, &R::PrevActiveTime, 10.0, 20.0),
        Row("DailyRefreshTime", Keeps::Larger, &R::DailyRefreshTime, 1, 2),
        Row("DailyTaskIDList", Keeps::Local, &R::DailyTaskIDList, N("1"), N("2")),
        Row("DailyTaskDoneList", Keeps::Local, &R::DailyTaskDoneList, N("1"), N("2")),
        Row("AchieveTaskDoneList", Keeps::Local, &R::AchieveTaskDoneList, N("1"), N("2")),
        Row("TaskTotalData", Keeps::Local, &R::TaskTotalData, N("1"), N("2")),
        Row("TaskDailyData", Keeps::Local, &R::TaskDailyData, N("1"), N("2")),
        Row("TaskTotalMixData", Keeps::Local, &R::TaskTotalMixData, N("1"), N("2")),
        Row("TaskDailyMixData", Keeps::Local, &R::TaskDailyMixData, N("1"), N("2")),
        Row("DailyFirstTotalGold", Keeps::Local, &R::DailyFirstTotalGold, N("1"), N("2")),
        Row("DailyFirstTotalDiamond", Keeps::Local, &R::DailyFirstTotalDiamond, N("1"), N("2")),
        Row("ReviveRefreshTime", Keeps::Larger, &R::ReviveRefreshTime, 1, 2),
        Row("DailyStageReviveNum", Keeps::Larger, &R::DailyStageReviveNum, 1, 2),
        Row("DailyChallengeReviveNum", Keeps::Larger, &R::DailyChallengeReviveNum, 1, 2),
        Row("WeaEffId", Keeps::Local, &R::WeaEffId, 200002u, 200003u),
        Row("UnlockWeaEffL", Keeps::Local, &R::UnlockWeaEffL, S("200001"), S("200001|200002")),
        Row("SpeedUpRemainingSecond", Keeps::Local, &R::SpeedUpRemainingSecond, 0.0, 50.0),
        Row("SupplyOutputSecond", Keeps::Local, &R::SupplyOutputSecond, 0.0, 50.0),
        Row("SupplyAutoMixSecond", Keeps::Server, &R::SupplyAutoMixSecond, 5.0, 50.0),
        Row("PrivilegeOutputUpId", Keeps::Larger, &R::PrivilegeOutputUpId, -1, 2),
        Row("PrivilegeGunSaleId", Keeps::Larger, &R::PrivilegeGunSaleId, 1, 2),
        Row("SoundToggle", Keeps::Local, &R::SoundToggle, false, true),
        Row("MusicToggle", Keeps::Local, &R::MusicToggle, false, true),
        Row("ShakeToggle", Keeps::Local, &R::ShakeToggle, false, true),
        Row("ChallengeUseCnt", Keeps::Local, &R::ChallengeUseCnt, 0u, 1u),
        Row("ChallengeUseTime", Keeps::Larger, &R::ChallengeUseTime, early, late),
        Row("FreeGoldUseCnt", Keeps::Local, &R::FreeGoldUseCnt, 0u, 1u),
        Row("FreeGoldUseTime", Keeps::Larger, &R::FreeGoldUseTime, early, late),
        Row("EquipPendantIdList", Keeps::Local, &R::EquipPendantIdList, N("1"), N("2")),
        Row("TotalPendantIdList", Keeps::Local, &R::TotalPendantIdList, N("1"), N("2")),
        Row("GuideStep", Keeps::Larger, &R::GuideStep, 1, 6),
        Row("KV", Keeps::Local, &R::KV, S("{}"), S(R"({"SR":"1"})")),
    };
    // Every field of the record has its row (the lifetime counts have their own case above).
    std::set<std::string> named = {"TotalGoldStr", "TotalGem"};
    // Collecting the names in a set makes the order of the rows irrelevant.
    for (const FieldRow& row : rows) named.insert(row.name);
    std::set<std::string> fields;
    // A default record already writes its fields to JSON, so its keys serve as the list of what
    // must be covered.
    const auto record = PlayerSimpleData().ToJsonRaw();
    for (const auto& [key, value] : record.items()) fields.insert(key);
    // Fails as soon as a field is added without a row, or a row names a field the record no longer
    // has. Whoever adds a field has to decide its merge rule here.
    EXPECT_EQ(named, fields);

    for (const FieldRow& row : rows) {
        for (bool serverHoldsSecond : {false, true}) {
            // For rows that do not compare, "larger" in this message just means the second value.
            SCOPED_TRACE(std::string(row.name) + (serverHoldsSecond ? ": larger on the server" : ": larger locally"));
            PlayerSimpleData server;
            PlayerSimpleData local;
            server.GoldStr = local.GoldStr = "0";
            server.CharExpStr = local.CharExpStr = "0";
            // Set after the zeros above, so that the GoldStr and CharExpStr rows replace them. The
            // local record gets the value the server did not.
            row.set(server, serverHoldsSecond);
            row.set(local, !serverHoldsSecond);
            ASSERT_TRUE(server.MergeNewData(local));
            // Larger expects the second value in both directions. Local expects it only when the
            // local record held it, and Server only when the server did. For Uid with 7 and 9, the
            // result is 9 only if the server had 9.
            const bool expectSecond = row.keeps == Keeps::Larger  ? true
                                      : row.keeps == Keeps::Local ? !serverHoldsSecond
                                                                  : serverHoldsSecond;
            EXPECT_EQ(row.isSecond(server), expectSecond);
        }
    }
}

// Two properties of the whole merge: a smaller local value does not pull a larger-wins field down,
// and merging a record into itself changes nothing beyond filling in the default muzzle effect.
TEST(PlayerMergeTest, LargerFieldsNeverGoDownAndSelfMergeIsStable)
{
    PlayerSimpleData server;
    server.GoldStr = "500";
    server.CharExpStr = "10";
    server.MyGunMaxLevel = 9;
    // A copy, so the two records differ only in the fields lowered below.
    PlayerSimpleData local = server;
    local.MyGunMaxLevel = 4;  // the local value went down during the run
    local.GoldStr = "20";
    server.MergeNewData(local);
    EXPECT_EQ(server.MyGunMaxLevel, 9u);
    EXPECT_EQ(server.GoldStr, "500");

    // After a create the server copy is the local record itself: merging it into itself is harmless.
    PlayerSimpleData same = server;
    same.UnlockWeaEffL = "200001";
    // Leaves the effect unset while its list is filled, so the merge has exactly one thing to
    // repair. The snapshot below is taken in this state.
    same.WeaEffId = 0;
    const std::string before = engine::DumpJson(same.ToJsonRaw());
    // Source and target are the same object here. The merge must therefore not clear or overwrite
    // a field before it has read it.
    EXPECT_TRUE(same.MergeNewData(same));
    EXPECT_EQ(same.WeaEffId, 200001u);
    // Takes back the one expected change, so that the comparison with the snapshot covers all the
    // other fields.
    same.WeaEffId = 0;
    EXPECT_EQ(engine::DumpJson(same.ToJsonRaw()), before);
}

}  // namespace
