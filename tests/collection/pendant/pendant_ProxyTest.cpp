// The attachment inventory on the shipped tables: saved texts read back tolerantly, the grant's
// limit, both display orders, equipping and composing with their events in order.

#include "tests/data/player/player_TestSupport.h"

#include <string>
#include <vector>

#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventName.h"
#include "tests/support/ShippedTables.h"

namespace {

using player_test::PlayerTest;

// Checks the attachment proxy from saved text to display lists, events and text written back. A
// test seeds two strings through Start, which rebuilds the game data so the proxy parses them,
// then drives the proxy and compares its lists, counts and output strings. Ids read as 300000 +
// type * 10 + colour, so 300023 is type 2, colour 3, and the equip text has one slot per type.
// Record must come after Start and before the action under test, and its lines pile up in a shared
// vector until a test clears it.
class PendantProxyTest : public PlayerTest {
protected:
    // The base tables go in first, then the three this proxy needs. ReadShippedTables hands back a
    // text that must be empty, so a failed read shows its message in the assertion.
    void InstallTables() override
    {
        PlayerTest::InstallTables();
        ASSERT_EQ(gametest::ReadShippedTables({"CfgMountings", "CfgItemBase", "CfgLanguage"}), "");
    }

    /// A player whose record holds the two attachment texts, read as at start-up.
    PlayerPendantProxy& Start(const std::string& equip, const std::string& total)
    {
        // The old proxies are shut down before the record is replaced, and Init comes last because
        // the proxy takes its state from the two strings at that point. Seeding after Init would
        // leave the proxy with the new player's own texts.
        GameDB::Instance().Uninit();
        ClientDataManager::Instance().InitNewPlayer();
        mRec = ClientDataManager::Instance().SimpleData.get();
        mRec->EquipPendantIdList = NullableString(equip);
        mRec->TotalPendantIdList = NullableString(total);
        GameDB::Instance().Init();
        return *GameDB::Instance().PlayerPendantProxy;
    }

    /// Every raise of the attachment events, in order, as "NAME a b".
    std::vector<std::string>& Record()
    {
        // One handler serves six events, and the name is captured by value so each line says which
        // event raised it. The lines share one vector, which is what lets a test compare the order
        // across different events.
        for (const char* name : {EventName::EVENT_HIDE_PENDANT_EQUIP_WORD, EventName::EVENT_EQUIP_ONE_PENDANT,
                                 EventName::EVENT_SHOW_PENDANT_EQUIP_WORD, EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW,
                                 EventName::EVENT_PENDANT_COMPOSE_SUCCESS, EventName::EVENT_GET_NEW_PENDANT}) {
            EventManger::Instance().Register(name, EventFunc::Keyed(this, 0, [this, name](const engine::Args& args) {
                                                 std::string line = std::string(name).substr(6);  // drop "EVENT_"
                                                 for (size_t i = 0; i < args.size(); ++i) {
                                                     const std::string text = args[i].DebugText();  // "uint 5"
                                                     // Keeps only the value after the type word, so "uint
                                                     // 5" adds " 5". A text without a space stays whole,
                                                     // because npos + 1 wraps to 0.
                                                     line += " " + text.substr(text.find(' ') + 1);
                                                 }
                                                 mEvents.push_back(line);
                                             }));
        }
        return mEvents;
    }

    // Borrowed from ClientDataManager and fetched again by each Start, since InitNewPlayer comes
    // before it.
    PlayerSimpleData* mRec = nullptr;
    std::vector<std::string> mEvents;
};

// Builds the counts text of a player who owns nothing: thirty pairs, type by type and colour by
// colour within a type, from 300011_0 to 300065_0.
std::string ZeroPairs()
{
    std::string text;
    for (int type = 1; type <= 6; ++type) {
        for (int colour = 1; colour <= 5; ++colour) {
            if (!text.empty()) text += '|';
            text += std::to_string(300000 + type * 10 + colour) + "_0";
        }
    }
    return text;
}

TEST_F(PendantProxyTest, SavedTextsReadTolerantlyAndWriteBackInTableOrder)
{
    struct Case {
        const char* equip;
        const char* total;
        const char* equipSaved;
        std::vector<std::pair<uint32_t, uint32_t>> counts;  // id, count by the rules
        const char* totalTail;                              // what the saved counts end with
        bool equipEmpty;
    };
    // The two huge counts test different limits: 4000000000 still fits an unsigned 32-bit number
    // but not a signed one, while the 23-digit one overflows 64 bits too. Both must end at 200
    // rather than wrap or be dropped as bad.
    const Case cases[] = {
        {"", "", "0|0|0|0|0|0", {{300011, 0}}, "300065_0", true},
        // Positional slots: a bad part or an id of another type is empty, parts past six ignored.
        {"300011|x|300033|300021|0|0|300055", "", "300011|0|300033|0|0|0", {}, "300065_0", false},
        // An id without a row keeps its place and is saved, but counts as empty.
        {"399991|0|0|0|0|0", "", "399991|0|0|0|0|0", {}, "300065_0", true},
        {"300011|0", "", "300011|0|0|0|0|0", {}, "300065_0", false},
        // Bad count parts skipped, a repeated id keeps the last, an unknown id saved last.
        {"",
         "300011_2|bad|300012_x|300011_5|399999_3",
         "0|0|0|0|0|0",
         {{300011, 5}, {300012, 0}, {399999, 0}},
         "300065_0|399999_3",
         true},
        {"", "300011_4000000000", "0|0|0|0|0|0", {{300011, 200}}, "300065_0", true},
        {"", "300011_99999999999999999999999", "0|0|0|0|0|0", {{300011, 200}}, "300065_0", true},
    };
    for (const Case& c : cases) {
        PlayerPendantProxy& p = Start(c.equip, c.total);
        EXPECT_EQ(p.GetEquipPendantStr().Value(), c.equipSaved) << c.equip;
        const std::string total = p.GetTotalPendantStr().Value();
        // Only the id is compared here, as the count behind it differs from case to case; the tail
        // check below covers the other end of the table order.
        EXPECT_EQ(total.substr(0, 7), "300011_") << c.total;
        EXPECT_EQ(total.substr(total.size() - std::string(c.totalTail).size()), c.totalTail) << c.total;
        for (auto [id, count] : c.counts) EXPECT_EQ(p.GetPendantNum(id), count) << c.total << " " << id;
        EXPECT_EQ(p.CheckEquipPendantListIsEmpty(), c.equipEmpty) << c.equip;
        // The saved record carries what the proxy writes.
        mRec->ToJsonData();
        // Start seeded this field with the raw text, so a case such as "300011|0" passes only if
        // the field has since been rewritten with all six slots.
        EXPECT_EQ(mRec->EquipPendantIdList.Value(), c.equipSaved);
    }
    EXPECT_EQ(Start("", "").GetTotalPendantStr().Value(), ZeroPairs());
    PlayerPendantProxy& empty = Start("", "");
    // The counts text still lists thirty ids here, so empty means that every count is zero, not
    // that there are no entries.
    EXPECT_TRUE(empty.CheckTotalPendantListIsEmpty());
    EXPECT_FALSE(empty.IsExistHighLevelPendantNotEquip());
    EXPECT_FALSE(empty.IsExistCanComposePendant());
    EXPECT_TRUE(empty.GetTotalPendantsByEquipView().empty());
    // A count far above the limit lists 200 cells and leaves no room.
    PlayerPendantProxy& full = Start("", "300011_4000000000");
    EXPECT_EQ(full.GetTotalPendantsByEquipView().size(), 200u);
    EXPECT_EQ(full.GetLeftLengthToPendantFull(), 0u);
}

TEST_F(PendantProxyTest, EveryBonusTextIsTheWholePercentInSinglePrecision)
{
    // One id for each of the six types, so each bonus wording is compared in full at least once.
    const std::pair<uint32_t, const char*> cases[] = {
        {300011, "装备后伤害提升5%"},      {300021, "装备后射速提升4%"},          {300043, "装备后散布降低13%"},
        {300033, "装备后弹匣容量提升35%"}, {300065, "装备后枪械金币产出提升50%"}, {300052, "装备后换弹时间缩短8%"},
    };
    for (auto [id, text] : cases) EXPECT_EQ(PlayerPendantProxy::GetPropStrById(id), text) << id;
    // Every row: a whole number before "%", never a placeholder.
    for (const auto& [key, row] : *GameConfigManager::Instance().CfgMountings) {
        const std::string text = PlayerPendantProxy::GetPropStrById(static_cast<uint32_t>(row.id));
        EXPECT_EQ(text.find("{0}"), std::string::npos) << key;
        EXPECT_EQ(text.back(), '%') << key;
    }
}

TEST_F(PendantProxyTest, GrantsStopAtTwoHundredPiecesAndTheRestBecomeDiamonds)
{
    struct Case {
        const char* owned;
        std::vector<uint32_t> grant;
        uint32_t added;
        uint32_t diamonds;
        size_t events;
    };
    // The limit of 200 applies to all ids together. With 199 owned, the first granted piece fits
    // and the other two colour 1 pieces pay 1 diamond each. A colour 5 piece pays 81, which is 3 *
    // 3 * 3 * 3, matching three pieces composed into one over four steps. The last case adds two
    // pieces but expects one event, so the event belongs to the grant and not to the piece.
    const Case cases[] = {
        {"300012_199", {300011, 300021, 300031}, 1, 2, 1},
        {"300012_200", {300015}, 0, 81, 0},
        {"300012_200|300022_10", {300011}, 0, 1, 0},
        {"300012_5", {300011, 300011}, 2, 0, 1},
    };
    for (const Case& c : cases) {
        PlayerPendantProxy& p = Start("", c.owned);
        mEvents.clear();
        Record();
        // Diamonds and pieces are compared as differences, so whatever the new player starts with
        // does not matter.
        const uint64_t before = GameDB::Instance().PlayerBaseProxy->RealDiamond();
        const uint64_t total = p.GetTotalPendantNum();
        LogicUtil::AddMountings(c.grant);
        EXPECT_EQ(p.GetTotalPendantNum() - total, c.added) << c.owned;
        EXPECT_EQ(GameDB::Instance().PlayerBaseProxy->RealDiamond() - before, c.diamonds) << c.owned;
        size_t newPieces = 0;
        // Matches the bare name only, so a raise that carried arguments would not be counted.
        for (const std::string& e : mEvents) newPieces += e == "GET_NEW_PENDANT";
        EXPECT_EQ(newPieces, c.events) << c.owned;
        // Drops this case's handlers before the next pass registers its own.
        EventManger::Instance().Uninit();
    }
}

TEST_F(PendantProxyTest, DisplayListsSortByColourAndTypeAndComposableFirst)
{
    PlayerPendantProxy& p = Start("", "300011_3|300062_1|300023_2|300015_3");
    // Colour falls from 5 to 1 along this list, and a count of three fills three neighbouring
    // cells.
    const std::vector<uint32_t> equip{300015, 300015, 300015, 300023, 300023, 300062, 300011, 300011, 300011};
    // 300011 leads because three of it are owned, then the rest follow by rising colour. 300015 is
    // missing although three are owned, as colour 5 is the highest.
    const std::vector<uint32_t> compose{300011, 300011, 300011, 300062, 300023, 300023};
    EXPECT_EQ(p.GetTotalPendantsByEquipView(), equip);
    EXPECT_EQ(p.GetTotalPendantsByComposeView(), compose);
    EXPECT_TRUE(p.IsExistCanComposePendant());
    EXPECT_TRUE(p.IsExistHighLevelPendantNotEquip());
    // Index 8 is the last of nine cells; one past the end and a negative index both give -1.
    EXPECT_EQ(PlayerPendantProxy::GetPendantIdByScrollItemIndex(equip, 8), 300011);
    EXPECT_EQ(PlayerPendantProxy::GetPendantIdByScrollItemIndex(equip, 9), -1);
    EXPECT_EQ(PlayerPendantProxy::GetPendantIdByScrollItemIndex(equip, -1), -1);
    // Three of the top colour light no compose dot.
    EXPECT_FALSE(Start("", "300015_3|300024_2").IsExistCanComposePendant());
}

TEST_F(PendantProxyTest, EquippingAHigherPieceRaisesItsEventsInOrder)
{
    // 300012 is both equipped and counted once in the totals, so an equipped piece is part of its
    // owned count and has its own cell in the list.
    PlayerPendantProxy& p = Start("300012|0|0|0|0|0", "300012_1|300013_1|300011_1");
    EXPECT_EQ(p.GetTotalPendantsByEquipView(), (std::vector<uint32_t>{300013, 300012, 300011}));
    // A piece can be equipped only when its colour is above the one in its type's slot; the equal
    // 300012 is refused as well as the lower 300011.
    EXPECT_FALSE(p.CheckPendantCanEquip(300011));
    EXPECT_FALSE(p.CheckPendantCanEquip(300012));
    EXPECT_TRUE(p.CheckPendantCanEquip(300013));
    EXPECT_TRUE(p.IsTopLevelPendantCanEquip(300013));
    EXPECT_FALSE(p.IsTopLevelPendantCanEquip(300011));
    Record();
    p.EquipPendant(300013);
    // The numbers on the hide and show events are cell indexes: the mark leaves cell 1, where
    // 300012 sits, and appears on cell 0, where 300013 sits.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"HIDE_PENDANT_EQUIP_WORD 1", "EQUIP_ONE_PENDANT 300013",
                                                 "SHOW_PENDANT_EQUIP_WORD 0", "CLICK_PENDANT_ITEM_IN_EQUIPVIEW 0 300013"}));
    EXPECT_EQ(p.CurHighLightInEquipViewIdx, 0u);
    EXPECT_EQ(p.GetEquipPendantStr().Value(), "300013|0|0|0|0|0");
    EXPECT_EQ(p.GetPendantNum(300012), 1u) << "the replaced piece stays owned";
    EXPECT_FALSE(p.IsExistHighLevelPendantNotEquip());
    // Only the first cell of the equipped id carries the mark.
    p.isInEquipView = true;
    EXPECT_TRUE(p.CheckPendantItemIsEquiped(0));
    EXPECT_FALSE(p.CheckPendantItemIsEquiped(1));
    // Nothing chosen is a value no cell index takes, even past 200 cells.
    p.SetCurHighLightInEquipViewIdxToNull();
    EXPECT_GT(p.CurHighLightInEquipViewIdx, 100000u);
    // No piece of type 5 is owned or equipped here, so there is no index to return.
    EXPECT_EQ(p.GetFirstTypeIdxFromEquipListById(300055), PlayerPendantProxy::NoIndex);
}

TEST_F(PendantProxyTest, ComposingTakesThreeAndMovesTheSlotOnlyWhenTheMarkedCellWasChosen)
{
    {
        PlayerPendantProxy& p = Start("300011|0|0|0|0|0", "300011_3");
        Record();
        // All three pieces are used up, the equipped one among them, so the slot moves to 300012.
        // The equip event comes before the compose event.
        p.ComposePendant(300011, true);
        EXPECT_EQ(mEvents, (std::vector<std::string>{"EQUIP_ONE_PENDANT 300012", "PENDANT_COMPOSE_SUCCESS 300012"}));
        EXPECT_EQ(p.GetEquipPendantStr().Value(), "300012|0|0|0|0|0");
        EXPECT_EQ(p.GetPendantNum(300011), 0u);
        EXPECT_EQ(p.GetTotalPendantsByComposeView(), std::vector<uint32_t>{300012});
        EventManger::Instance().Uninit();
        mEvents.clear();
    }
    {
        PlayerPendantProxy& p = Start("300011|0|0|0|0|0", "300011_4");
        // With four owned, one 300011 is left to fill the slot, and false keeps the slot on it.
        p.ComposePendant(300011, false);
        EXPECT_EQ(p.GetEquipPendantStr().Value(), "300011|0|0|0|0|0");
        EXPECT_EQ(p.GetPendantNum(300011), 1u);
        EXPECT_EQ(p.GetPendantNum(300012), 1u);
    }
    {
        PlayerPendantProxy& p = Start("", "300015_3|300011_2|300014_3");
        Record();
        // Clears errors logged up to here, so the count of two below belongs to the two refused
        // calls alone.
        mErrors.clear();
        // Refused for its colour although three are owned; the next call is refused for having two
        // pieces instead of three. Neither changes a count or raises an event.
        p.ComposePendant(300015, false);
        p.ComposePendant(300011, false);
        EXPECT_TRUE(mEvents.empty());
        ASSERT_EQ(mErrors.size(), 2u);
        for (const std::string& line : mErrors) EXPECT_TRUE(line.ends_with("ComposePendant Error!")) << line;
        EXPECT_EQ(p.GetPendantNum(300015), 3u);
        p.ComposePendant(300014, false);
        EXPECT_EQ(p.GetPendantNum(300015), 4u);
        EXPECT_EQ(p.GetTotalPendantsByEquipView().front(), 300015u);
        const std::vector<uint32_t>& compose = p.GetTotalPendantsByComposeView();
        EXPECT_EQ(std::count(compose.begin(), compose.end(), 300015u), 0) << "the top colour composes no further";
    }
}

TEST_F(PendantProxyTest, TheComposeChoiceHoldsThreePlaces)
{
    PlayerPendantProxy& p = Start("", "");
    EXPECT_TRUE(p.IsCurChooseToComposePendantListClear());
    // The fourth index finds no free place and is dropped without pushing out an earlier one.
    for (int idx : {4, 7, 9, 11}) p.AddCurChooseToComposePendantIdx(idx);
    EXPECT_TRUE(p.IsCurChooseToComposePendantListFull());
    EXPECT_FALSE(p.CheckPendantIdxIsInCurChooseToComposeList(11));
    p.DelCurChooseToComposePendantIdx(7);
    EXPECT_FALSE(p.IsCurChooseToComposePendantListFull());
    // A place is free at this point, yet -1 must not be reported as a chosen cell.
    EXPECT_FALSE(p.CheckPendantIdxIsInCurChooseToComposeList(-1));
    p.AddCurChooseToComposePendantIdx(2);
    // Removing 7 leaves a gap in the middle rather than shifting 9 forward, and the next index
    // added, 2, takes that gap.
    EXPECT_EQ(p.CurChooseComposeIdxList(), (std::array<int32_t, 3>{4, 2, 9}));
    p.CurSelectToComposePendantID = 300011;
    p.SetCurSelectToComposePendantIDToNull();
    EXPECT_EQ(p.CurSelectToComposePendantID, 0u);
    // Resetting the chosen id also empties the three places, which still held 4, 2 and 9.
    EXPECT_TRUE(p.IsCurChooseToComposePendantListClear());
}

}  // namespace
