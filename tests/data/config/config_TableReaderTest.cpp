/*
 * Feeds literal JSON texts to the table reader and checks the typed tables that come out. Both
 * table forms are covered: dictionaries looked up by id text and lists addressed by position. The
 * tests pin down what callers depend on: file order, defaults for absent columns, exact decimals,
 * and a clear split between an empty table and a text that is no table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/ConfigTableReader.h"
#include "data/config/ConfigTables.h"

using namespace Configs;

namespace {

TEST(ConfigTableReader, DicKeepsFileOrderAndLooksUpByIdText)
{
    // Keys deliberately out of numeric order: walkers must see them as written.
    const char* text = R"({"Dic": {
        "3": {"id": 3, "nextLevelExp": 600},
        "1": {"id": 1, "nextLevelExp": 100},
        "2": {"id": 2, "nextLevelExp": 300}}})";
    CfgPlayerLevel table;
    ASSERT_TRUE(ConfigTableReader::Read(text, table));
    std::vector<std::string> keys;
    for (const auto& [key, row] : table) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"3", "1", "2"}));
    ASSERT_NE(table.Item("2"), nullptr);
    EXPECT_EQ(table.Item("2")->nextLevelExp, engine::Decimal(300));
    // The numeric overload must find the row stored under the text "1", although that row stands
    // second in the file.
    EXPECT_EQ(table.Item(1)->id, 1);
    EXPECT_EQ(table.Item("4"), nullptr);
    EXPECT_EQ(table.Item("02"), nullptr);  // ids are looked up by their plain decimal text
}

TEST(ConfigTableReader, ExtraKeysAreIgnoredAndMissingColumnsDefault)
{
    const char* text = R"({"Version": 7, "Dic": {
        "5": {"id": 5, "type": 2, "nameKey": "N", "unknownColumn": [1, 2], "icon": null}}})";
    CfgItemBase table;
    ASSERT_TRUE(ConfigTableReader::Read(text, table));
    const ItemBaseData* row = table.Item("5");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->type, 2);
    EXPECT_EQ(row->nameKey, "N");
    // The column is present but null, and must read like an absent one: an empty string, not a
    // failure. The time column below is absent altogether and gives 0.
    EXPECT_EQ(row->icon, "");
    EXPECT_EQ(row->time, 0);
}

TEST(ConfigTableReader, DecimalColumnsKeepTheirWrittenDigits)
{
    // 25 significant digits: a double would keep about 17 of them.
    const char* text = R"({"Dic": {"1": {"id": 1,
        "goldCost": 1234567890123456789012345,
        "offline": 12345678901234.56789012345,
        "experience": 150.50,
        "num": [0.1, 79228162514264337593543950335]}}})";
    CfgWeapon table;
    ASSERT_TRUE(ConfigTableReader::Read(text, table));
    const WeaponData* row = table.Item("1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->goldCost.ToString(), "1234567890123456789012345");
    EXPECT_EQ(row->offline.ToString(), "12345678901234.56789012345");
    // The trailing zero must survive, which shows that the scale is kept from the written text and
    // not just the numeric value.
    EXPECT_EQ(row->experience.ToString(), "150.50");
    ASSERT_EQ(row->num.size(), 2u);
    EXPECT_EQ(row->num[0].ToString(), "0.1");
    // The largest value the decimal type can hold has to be read exactly, without overflow or
    // rounding.
    EXPECT_EQ(row->num[1], engine::Decimal::MaxValue);
}

TEST(ConfigTableReader, ListTableKeepsPositions)
{
    const char* text = R"({"mDataList": [
        {"styleId": 9, "targetIdStart": 1, "targetIdEnd": 5},
        {"styleId": 2, "targetIdStart": 4, "targetIdEnd": -1, "extra": true}]})";
    CfgTargetStyle table;
    ASSERT_TRUE(ConfigTableReader::Read(text, table));
    ASSERT_EQ(table.mDataList.size(), 2u);
    EXPECT_EQ(table.mDataList[0].styleId, 9);
    EXPECT_EQ(table.mDataList[1].targetIdEnd, -1);
}

TEST(ConfigTableReader, TextsThatAreNotTablesFail)
{
    struct Case {
        const char* text;
        bool ok;
        size_t rows;
    };
    const Case cases[] = {
        {"", false, 0},
        {"{\"Dic\": {\"1\": {\"id\": 1}", false, 0},  // cut off
        {"[1, 2]", false, 0},                         // not an object
        {"\"Dic\"", false, 0},
        {"{}", false, 0},  // a file without its rows is broken
        {"{\"Dic\": null}", false, 0},
        {"{\"mDataList\": []}", false, 0},                                 // the other table form's rows
        {"{\"Dic\": {}}", true, 0},                                        // an empty table says so
        {"{\"Dic\": {\"1\": {\"id\": 1}, \"1\": {\"id\": 2}}}", true, 1},  // a repeated key keeps the last row
    };
    for (const Case& c : cases) {
        CfgLuckDraw table;
        // A row is put in beforehand to show that a successful read replaces the contents: for the
        // empty Dic the count must be 0, and for the repeated key 1, not one more. After a failed
        // read just the error text is checked, not the rows.
        table.Add("99", LuckDrawData{});
        std::string error;
        EXPECT_EQ(ConfigTableReader::Read(c.text, table, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(table.Count(), c.rows) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    // The loop compares row counts alone, so a separate read shows which duplicate won: id 2, the
    // later one.
    CfgLuckDraw repeated;
    ASSERT_TRUE(ConfigTableReader::Read("{\"Dic\": {\"1\": {\"id\": 1}, \"1\": {\"id\": 2}}}", repeated));
    EXPECT_EQ(repeated.Item("1")->id, 2);
}

}  // namespace
