/*
 * Pins the number parsers, the base 32 player ids and the list shuffle to known results. The
 * parsers take a text and a default and return the default when the text is not wholly a number in
 * range, so the defaults here differ from what a correct parse would give. The id conversions are
 * run in both directions, and their reader answers bad input with 0 instead. The shuffle draws
 * from the engine's shared random state, which the test seeds first so that its counts repeat from
 * run to run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/data/Decimal.h"
#include "framework/util/CastUtil.h"
#include "framework/util/MathUtil.h"

// Surrounding white space, one sign and leading zeros are accepted; separators, fractions,
// exponents and hex are not. Limits are tried in pairs: 2147483647 parses, while 2147483648 gives
// the default 5.
TEST(CastUtil, IntegerParsersFallBackToTheDefault)
{
    struct Case {
        const char* input;
        int64_t expected;
    };
    // ParseInt with default 5.
    const Case ints[] = {
        {"12a", 5},
        {nullptr, 5},
        {"", 5},
        {"   ", 5},
        {" 42 ", 42},
        {"\t-7\n", -7},
        {"+7", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", 5},
        {"-2147483648", INT32_MIN},
        {"-2147483649", 5},
        {"1.0", 5},
        {"1,000", 5},
        {"1e3", 5},
        {"- 1", 5},
        {"--1", 5},
        {"0x10", 5},
        {"+", 5},
        {"007", 7},
    };
    for (const Case& c : ints) {
        EXPECT_EQ(CastUtil::ParseInt(c.input, 5), c.expected) << (c.input ? c.input : "null");
    }
    EXPECT_EQ(CastUtil::ParseInt(std::string("99"), 5), 99);

    EXPECT_EQ(CastUtil::ParseUint("-1", 7), 7u);
    // A minus sign alone does not disqualify an unsigned number: -0 is in range, -1 is not.
    EXPECT_EQ(CastUtil::ParseUint("-0", 7), 0u);
    EXPECT_EQ(CastUtil::ParseUint("4294967295", 7), UINT32_MAX);
    EXPECT_EQ(CastUtil::ParseUint("4294967296", 7), 7u);
    EXPECT_EQ(CastUtil::ParseSbyte("-128", 1), INT8_MIN);
    EXPECT_EQ(CastUtil::ParseSbyte("128", 1), 1);
    EXPECT_EQ(CastUtil::ParseByte("255", 1), 255);
    EXPECT_EQ(CastUtil::ParseByte("256", 1), 1);
    EXPECT_EQ(CastUtil::ParseShort("-32768", 1), INT16_MIN);
    EXPECT_EQ(CastUtil::ParseShort("32768", 1), 1);
    EXPECT_EQ(CastUtil::ParseUshort("65535", 1), 65535);
    EXPECT_EQ(CastUtil::ParseUshort("65536", 1), 1);
    EXPECT_EQ(CastUtil::ParseLong("9223372036854775807", 1), INT64_MAX);
    EXPECT_EQ(CastUtil::ParseLong("-9223372036854775808", 1), INT64_MIN);
    EXPECT_EQ(CastUtil::ParseLong("9223372036854775808", 1), 1);
    EXPECT_EQ(CastUtil::ParseUlong("18446744073709551615", 1), UINT64_MAX);
    EXPECT_EQ(CastUtil::ParseUlong("18446744073709551616", 1), 1u);
    // Goes far past the limit, not just by one, so an overflow check that lets the value wrap back
    // into range would show.
    EXPECT_EQ(CastUtil::ParseUlong("99999999999999999999999", 1), 1u);
}

TEST(CastUtil, FloatingAndDecimalParsers)
{
    struct Case {
        const char* input;
        double expected;
    };
    // Unlike the integers, these accept exponents and group commas, though not a leading comma.
    // Too large a value gives the default 2 (1e309), but too small a one gives 0 (1e-400).
    const Case doubles[] = {
        {"1.5", 1.5},     {" -0.25 ", -0.25}, {"1e3", 1000}, {"1E-2", 0.01}, {".5", 0.5}, {"5.", 5},    {"1,000.5", 1000.5},
        {"1e308", 1e308}, {"1e309", 2},       {"1e-400", 0}, {"abc", 2},     {"1e", 2},   {"", 2},      {nullptr, 2},
        {",5", 2},        {"1.2.3", 2},       {"1.5f", 2},   {"0x1p3", 2},   {"inf", 2},  {"1e3.5", 2},
    };
    for (const Case& c : doubles) {
        EXPECT_EQ(CastUtil::ParseDouble(c.input, 2.0), c.expected) << (c.input ? c.input : "null");
    }
    // NaN is unequal even to itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(CastUtil::ParseDouble("NaN", 2.0)));
    EXPECT_EQ(CastUtil::ParseDouble("-Infinity", 2.0), -INFINITY);

    EXPECT_EQ(CastUtil::ParseFloat("0.1", 2.0f), 0.1f);  // rounded once, straight to single precision
    EXPECT_EQ(CastUtil::ParseFloat("3.4e38", 2.0f), 3.4e38f);
    // The largest float is about 3.4028e38: 3.4e38 still fits, 3.5e38 does not.
    EXPECT_EQ(CastUtil::ParseFloat("3.5e38", 2.0f), 2.0f);
    EXPECT_EQ(CastUtil::ParseFloat("12x", 2.0f), 2.0f);

    const engine::Decimal fallback(7);
    // Compared as text because the trailing zero counts: 1.50 must not come back as 1.5.
    EXPECT_EQ(CastUtil::ParseDecimal("1.50", fallback).ToString(), "1.50");
    EXPECT_EQ(CastUtil::ParseDecimal(" -2 ", fallback).ToString(), "-2");
    EXPECT_EQ(CastUtil::ParseDecimal("1,234.5", fallback).ToString(), "1234.5");
    // This is 2^96 - 1, the largest decimal; one more on the next line falls back.
    EXPECT_EQ(CastUtil::ParseDecimal("79228162514264337593543950335", fallback), engine::Decimal::MaxValue);
    EXPECT_EQ(CastUtil::ParseDecimal("79228162514264337593543950336", fallback), fallback);
    EXPECT_EQ(CastUtil::ParseDecimal("1e3", fallback), fallback);
    EXPECT_EQ(CastUtil::ParseDecimal("", fallback), fallback);
    EXPECT_EQ(CastUtil::ParseDecimal(nullptr, fallback), fallback);
    EXPECT_EQ(CastUtil::ParseDecimal("abc", fallback), fallback);
}

TEST(CastUtil, Base32PlayerIds)
{
    struct Case {
        int64_t value;
        const char* digits;
        const char* display;
    };
    const Case cases[] = {
        {0, "0", "Z"},
        {1, "1", "X"},
        {18, "I", "W"},
        {24, "O", "Y"},
        {31, "V", "V"},
        {32, "10", "XZ"},
        {33, "11", "XX"},
        {1000, "V8", "V8"},
        {123456789, "3LNJ8L", "3LNJ8L"},
        {INT64_MAX, "7VVVVVVVVVVVV", "7VVVVVVVVVVVV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CastUtil::LongToBase(c.value), c.digits) << c.value;
        EXPECT_EQ(CastUtil::BaseToLong(c.digits), c.value) << c.digits;
        EXPECT_EQ(CastUtil::ConvertBase32Cid(c.value), c.display) << c.value;
        EXPECT_EQ(CastUtil::ConvertCid(c.display), c.value) << c.display;
    }
    // Lower case is read like upper case.
    EXPECT_EQ(CastUtil::ConvertCid("xx"), 33);
    EXPECT_EQ(CastUtil::ConvertCid("v8"), 1000);
    EXPECT_EQ(CastUtil::ConvertEasyIdentify("io10abc"), "WYXZABC");
    EXPECT_EQ(CastUtil::ConvertOrigin32Base("wyxzabc"), "IO10ABC");

    // Foreign characters and overflow read as 0 instead of a wrong id.
    for (const char* bad : {"W", "x1", "1-2", " 1", "VVVVVVVVVVVVVV", "8000000000000"}) {
        EXPECT_EQ(CastUtil::BaseToLong(bad), 0) << bad;
    }
    EXPECT_EQ(CastUtil::BaseToLong(""), 0);
    EXPECT_EQ(CastUtil::CharValues('V'), 31);
    EXPECT_EQ(CastUtil::CharValues('W'), -1);
}

TEST(MathUtil, SortRandomReachesEveryOrder)
{
    engine::Random::InitState(1234);
    std::set<std::vector<uint32_t>> orders;
    for (int i = 0; i < 600; ++i) {
        std::vector<uint32_t> list = {1, 2, 3};
        // The list is shuffled in place and returned by reference, not copied.
        std::vector<uint32_t>& same = MathUtil::SortRandom(list);
        EXPECT_EQ(&same, &list);
        orders.insert(list);
    }
    // Three items have 3! = 6 orders, so a fair shuffle meets each about 100 times in 600 rounds.
    EXPECT_EQ(orders.size(), 6u);  // the unchanged order included

    std::map<int, int> firsts;
    for (int i = 0; i < 400; ++i) {
        std::vector<int> pair = {1, 2};
        firsts[MathUtil::SortRandom(pair).front()]++;
    }
    // About 200 each is expected; the wide margin still catches a shuffle that always or never
    // moves the first item.
    EXPECT_GT(firsts[1], 100);
    EXPECT_GT(firsts[2], 100);

    std::vector<std::string> empty;
    EXPECT_TRUE(MathUtil::SortRandom(empty).empty());
    std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    MathUtil::SortRandom(names);
    // The set drops duplicates, so five entries mean that no name was lost or doubled.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 5u);

    // The same seed gives the same shuffle.
    std::vector<uint32_t> a(20), b(20);
    for (uint32_t i = 0; i < 20; ++i) {
        a[i] = b[i] = i;
    }
    engine::Random::InitState(99);
    MathUtil::SortRandom(a);
    // Seeded again because the first shuffle has advanced the random state; otherwise b would get
    // different draws.
    engine::Random::InitState(99);
    MathUtil::SortRandom(b);
    EXPECT_EQ(a, b);
}
