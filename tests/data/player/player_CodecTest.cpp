// The flat list and map texts saved inside the records.
#include <gtest/gtest.h>

#include "data/player/LogicUtil.h"
#include "framework/util/CastUtil.h"

namespace {

using engine::Decimal;

// Writes ordered maps to text and reads them back, with "|" between entries and "," between key
// and value. Both the exact text and the reread map are checked, because a matching error in
// writer and reader could still round-trip.
TEST(PlayerCodecTest, MapsKeepFirstInsertionOrderAndRoundTrip)
{
    OrderedDictionary<uint32_t, uint32_t> dic;
    // Key 3 goes in before key 1, so "3,2|1,5" can only come from insertion order; sorting by key
    // would put 1 first.
    OrderedDictionarySet(dic, 3u, 2u);
    OrderedDictionarySet(dic, 1u, 5u);
    const std::string text = LogicUtil::DictionaryToString(dic);
    EXPECT_EQ(text, "3,2|1,5");
    EXPECT_EQ(LogicUtil::StringToDictionary(text), dic);

    OrderedDictionary<uint32_t, Decimal> spent = {{100001u, Decimal::ParseOr("12.50", Decimal::Zero)},
                                                  {100002u, Decimal(7)}};
    const std::string spentText = LogicUtil::DictionaryToString(spent);
    EXPECT_EQ(spentText, "100001,12.50|100002,7");
    // Any value type other than the default needs its own readers: the first turns the key text
    // into a number, the second the value text.
    auto back =
        LogicUtil::StringToDictionary<uint32_t, Decimal>(spentText, LogicUtil::StringToUint, LogicUtil::StringToDecimal);
    // Stops the test here on a wrong size, since back[0] below would otherwise index an empty
    // result.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].second.ToString(), "12.50");  // the decimal keeps its digits
}

TEST(PlayerCodecTest, EmptyAndSingleItemTexts)
{
    EXPECT_EQ(LogicUtil::DictionaryToString(OrderedDictionary<uint32_t, uint32_t>{}), "");
    EXPECT_TRUE(LogicUtil::StringToDictionary("").empty());
    auto toText = [](uint32_t v) { return std::to_string(v); };
    EXPECT_EQ(LogicUtil::ListToString(std::vector<uint32_t>{}, toText), "");
    EXPECT_EQ(LogicUtil::ListToString(std::vector<uint32_t>{200001}, toText), "200001");
    EXPECT_EQ(LogicUtil::ListToString(std::vector<uint32_t>{200001, 200002}, toText), "200001|200002");
    EXPECT_TRUE(LogicUtil::StringToList<uint32_t>("", LogicUtil::StringToUint).empty());
    EXPECT_EQ(LogicUtil::StringToList<uint32_t>("200001|200002", LogicUtil::StringToUint),
              (std::vector<uint32_t>{200001, 200002}));

    // The flag picks the form: false gives counters, padded with "0" to five, while true gives a
    // done list, which stays empty for empty text.
    EXPECT_EQ(LogicUtil::StringToTaskData("", false), std::vector<std::string>(5, "0"));
    EXPECT_TRUE(LogicUtil::StringToTaskData("", true).empty());
    EXPECT_EQ(LogicUtil::StringToTaskData("7", true), std::vector<std::string>{"7"});
    EXPECT_EQ(LogicUtil::TaskDataToString({"1", "2", "3"}), "1|2|3");
    EXPECT_EQ(LogicUtil::StringToTaskData(LogicUtil::TaskDataToString({"1", "2", "3"}), true),
              (std::vector<std::string>{"1", "2", "3"}));

    // The counter form always holds five whole-number counters; done lists keep their length.
    using Texts = std::vector<std::string>;
    // In "1||x|-2|9" the empty, non-numeric and negative parts each become "0" in place, so 9
    // stays fifth. Short texts are padded and parts past the fifth are dropped.
    const std::pair<const char*, Texts> counters[] = {
        {"4", {"4", "0", "0", "0", "0"}},
        {"1|2|3|4|5", {"1", "2", "3", "4", "5"}},
        {"1|2|3|4|5|6|7", {"1", "2", "3", "4", "5"}},
        {"1||x|-2|9", {"1", "0", "0", "0", "9"}},
    };
    for (const auto& [text, expected] : counters) EXPECT_EQ(LogicUtil::StringToTaskData(text, false), expected) << text;
    EXPECT_EQ(LogicUtil::StringToTaskData("1|2|3|4|5|6|7", true).size(), 7u);
}

TEST(PlayerCodecTest, MalformedTextsAreReadTolerantly)
{
    // Texts also come from the server: bad parts are skipped or read as 0, never a crash.
    struct Case {
        const char* text;
        std::vector<std::pair<uint32_t, uint32_t>> expected;
    };
    // "|" splits into two empty parts, both skipped, so the map is empty. "," is one part with two
    // empty pieces, each read as 0, which gives the entry 0,0.
    const Case cases[] = {
        {"3,2|1,5|3,9", {{3, 9}, {1, 5}}},   // repeated key keeps the last value in its first place
        {"3,2|junk|1,5", {{3, 2}, {1, 5}}},  // part without ","
        {"3,2||1,5", {{3, 2}, {1, 5}}},      // empty part
        {"x,2|4,y", {{0, 2}, {4, 0}}},       // numbers that do not read become 0
        {"5,6,7", {{5, 6}}},                 // extra pieces ignored
        {"|", {}},
        {",", {{0, 0}}},
    };
    for (const Case& c : cases) {
        auto dic = LogicUtil::StringToDictionary(c.text);
        EXPECT_EQ(dic, (OrderedDictionary<uint32_t, uint32_t>(c.expected.begin(), c.expected.end()))) << c.text;
    }
    // Unlike the map reader, the list reader keeps an empty part as 0, so later items hold their
    // positions.
    EXPECT_EQ(LogicUtil::StringToList<uint32_t>("1||x|4", LogicUtil::StringToUint), (std::vector<uint32_t>{1, 0, 0, 4}));
    // A negative number reads as 0 and does not wrap round to a huge unsigned value.
    EXPECT_EQ(LogicUtil::StringToUint("-3"), 0u);
    EXPECT_EQ(LogicUtil::StringToDecimal("abc"), Decimal::Zero);
}

TEST(PlayerCodecTest, BagSlotTextsRoundTripAndBadSlotsStayEmpty)
{
    std::vector<BagItemText> bag(3);
    for (uint32_t i = 0; i < 3; ++i) bag[i].Index = i;
    bag[0].SetGunId(7);
    // The fraction .25 is exact in binary, so the reread time can be compared with plain equality.
    bag[0].BirthTime = 1710072000.25;
    bag[0].IsUnlock = true;
    bag[1].IsUnlock = true;
    const std::string text = LogicUtil::BagItemsToString(bag);
    // Each slot is written as index, gun id, birth time, unlock flag. Slot 1 has only its flag
    // set, hence "1,0,0,True".
    EXPECT_EQ(text, "0,7,1710072000.25,True|1,0,0,True|2,0,0,False");
    std::vector<BagItemText> back = LogicUtil::StringToBagItems(text);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].GunId(), 7u);
    EXPECT_EQ(back[0].BirthTime, 1710072000.25);
    EXPECT_TRUE(back[1].IsUnlock);
    EXPECT_FALSE(back[2].IsUnlock);
    EXPECT_EQ(LogicUtil::BagItemsToString(back), text);

    EXPECT_TRUE(LogicUtil::StringToBagItems("").empty());
    BagItemText slot;
    EXPECT_TRUE(slot.ToValue("4,2,0,TRUE"));  // the flag reads without regard to case
    EXPECT_TRUE(slot.IsUnlock);
    // A slot text needs exactly four fields; these have three, five and none.
    for (const char* bad : {"4,2,0", "4,2,0,True,9", ""}) {
        BagItemText item;
        // The gun is set first so that the check below shows a failed read empties the slot and
        // does not leave the old gun in it.
        item.SetGunId(3);
        EXPECT_FALSE(item.ToValue(bad)) << bad;
        EXPECT_FALSE(item.IsHaveGun()) << bad;
    }
}

}  // namespace
