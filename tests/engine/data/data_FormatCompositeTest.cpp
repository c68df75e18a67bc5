// Composite formats ("{0:D2}:{1:D2}", "{0,6}", ...) as the game's texts use them.
#include <gtest/gtest.h>

#include "engine/data/Decimal.h"
#include "engine/data/Format.h"
#include "format_fixture.h"

using namespace engine;

namespace {

// Runs Format on whole composite texts and compares the complete result, first with table rows of
// two ints, then with literal cases. Those cover the argument kinds, the minimum width, doubled
// braces and items that cannot be filled. Malformed items must come through as text, so a bad
// string still gives a result. The enum supplies an argument that prints as its number, 3.
enum class Color { Red = 3 };

TEST(FormatComposite, FixturePairs)
{
    for (const auto& row : texts_fixture::Table("int_formats")) {
        if (row["type"] != "int,int") continue;
        const std::string value = row["value"];
        // A row's value holds both arguments, so "5,7" splits at the comma into 5 and 7.
        const size_t comma = value.find(',');
        EXPECT_EQ(
            Format(row["format"].get<std::string>(), std::stoi(value.substr(0, comma)), std::stoi(value.substr(comma + 1))),
            row["result"])
            << value;
    }
}

TEST(FormatComposite, ArgumentsOfEveryKind)
{
    Decimal gold;
    ASSERT_TRUE(Decimal::TryParse("1234567.125", gold));
    EXPECT_EQ(Format("{0}/{1}", 3, 10u), "3/10");
    EXPECT_EQ(Format("{0:N0}", gold), "1,234,567");
    EXPECT_EQ(Format("{0:N2}", gold), "1,234,567.13");
    EXPECT_EQ(Format("{0}", gold), "1234567.125");
    EXPECT_EQ(Format("x{0}", 5), "x5");
    EXPECT_EQ(Format("{0:F2}", 1.005), "1.01");
    // 2.675f is really about 2.67499995; at 7 digits it becomes 2.675000, which then rounds up to
    // 2.68.
    EXPECT_EQ(Format("{0:0.00}", 2.675f), "2.68");
    EXPECT_EQ(Format("{0}", 1.0f / 3), "0.3333333");
    EXPECT_EQ(Format("{0}", 2.0 / 3), "0.666666666666667");
    EXPECT_EQ(Format("{0}|{1}", true, false), "True|False");
    EXPECT_EQ(Format("{0}天{1}小时", std::string("1"), "2"), "1天2小时");
    EXPECT_EQ(Format("{0:00}:{1:00}", int64_t(5), uint64_t(7)), "05:07");
    EXPECT_EQ(Format("{0:d2}", 7), "07");
    EXPECT_EQ(Format("{0:X}", -1), "FFFFFFFF");
    EXPECT_EQ(Format("{0:X}", int64_t(-1)), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("{0}", Color::Red), "3");
    EXPECT_EQ(Format("{1}{0}{1}", 1, 2), "212");
    EXPECT_EQ(Format("no items"), "no items");
}

TEST(FormatComposite, AlignmentCountsTextUnits)
{
    EXPECT_EQ(Format("[{0,6}]", 42), "[    42]");
    EXPECT_EQ(Format("[{0,-6}]", 42), "[42    ]");
    // The width is a minimum: nine characters in a width of 4 are neither padded nor cut.
    EXPECT_EQ(Format("[{0,4:N0}]", 1234567), "[1,234,567]");
    // Two UTF-16 units get two spaces; counting the six UTF-8 bytes would give none.
    EXPECT_EQ(Format("[{0,4}]", "中文"), "[  中文]");
    EXPECT_EQ(Format("[{ 0 , 3 }]", 1), "[  1]");
}

TEST(FormatComposite, EscapesAndBadItemsNeverFail)
{
    EXPECT_EQ(Format("{{0}}", 1), "{0}");
    // "{{" gives "{", "{0}" gives 1, and the remaining "}}" gives "}".
    EXPECT_EQ(Format("{{{0}}}", 1), "{1}");
    // Bad items are copied as they stand; the rest is still formatted.
    EXPECT_EQ(Format("{1} and {0}", 7), "{1} and 7");
    EXPECT_EQ(Format("{x}{0}", 7), "{x}7");
    EXPECT_EQ(Format("{0", 7), "{0");
    EXPECT_EQ(Format("a}b{", 7), "a}b{");
    EXPECT_EQ(Format("{0,}", 7), "{0,}");
    EXPECT_EQ(Format("{-1}", 7), "{-1}");
    EXPECT_EQ(Format("{99999999999}", 7), "{99999999999}");
    // An unknown specifier differs from a bad item: its own text replaces the item, braces
    // included.
    EXPECT_EQ(Format("{0:Q}", 7), "Q");
}

}  // namespace
