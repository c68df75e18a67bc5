// UTF-8 <-> UTF-16 units, the ASCII encoding and unit counts against the fixed cases of the
// fixture's UTF-16 table (lone surrogates, pairs, NUL).
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/data/Utf16.h"
#include "format_fixture.h"

using namespace engine;

namespace {

std::u16string UnitsFromHex(const std::string& hex)
{
    std::u16string units;
    for (size_t i = 0; i + 4 <= hex.size(); i += 5) {
        units += static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
    }
    return units;
}

std::string BytesHex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// The fixture loader leaves lone surrogates as literal "\uXXXX" text; decode those here.
std::u16string DecodeFixtureText(const std::string& text)
{
    std::u16string units = Utf8ToUtf16(text);
    std::u16string out;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\\' && i + 5 < units.size() && units[i + 1] == u'u') {
            std::string hex;
            for (size_t k = 2; k < 6; ++k) hex += static_cast<char>(units[i + k]);
            out += static_cast<char16_t>(std::stoul(hex, nullptr, 16));
            i += 5;
        } else {
            out += units[i];
        }
    }
    return out;
}

TEST(Utf16Fixture, UnitsAsciiAndUtf8)
{
    const auto& rows = texts_fixture::Table("utf16_units");
    ASSERT_GE(rows.size(), 9u);
    for (const auto& row : rows) {
        const std::u16string units = UnitsFromHex(row["units_hex"]);
        const std::string where = row["units_hex"];
        ASSERT_EQ(units.size(), std::stoul(row["utf16_units"].get<std::string>())) << where;
        EXPECT_EQ(DecodeFixtureText(row["s"]), units) << where;
        // Lossless form: every unit (NUL, lone surrogates) comes back.
        const std::string kept = Utf16ToUtf8(units);
        EXPECT_EQ(Utf8ToUtf16(kept), units) << where;
        EXPECT_EQ(Utf16Length(kept), units.size()) << where;
        // Standard UTF-8 (a lone surrogate becomes EF BF BD) and ASCII ('?' for every unit above 0x7F).
        const std::string utf8 = Utf16ToUtf8Replacing(units);
        EXPECT_EQ(BytesHex(utf8), row["utf8_hex"]) << where;
        EXPECT_EQ(utf8.size(), std::stoul(row["utf8_count"].get<std::string>())) << where;
        EXPECT_EQ(Utf8ToUtf16(utf8).size(), std::stoul(row["utf8_roundtrip_units"].get<std::string>())) << where;
        const std::string ascii = Utf16ToAscii(units);
        EXPECT_EQ(BytesHex(ascii), row["ascii_hex"]) << where;
        EXPECT_EQ(ascii.size(), std::stoul(row["ascii_count"].get<std::string>())) << where;
    }
}

TEST(Utf16, LoneSurrogatesAndMalformedBytes)
{
    const std::u16string lone = {u'a', 0xD83D, u'b', 0xDE00};
    EXPECT_EQ(BytesHex(Utf16ToUtf8(lone)), "61eda0bd62edb880");
    EXPECT_EQ(BytesHex(Utf16ToUtf8Replacing(lone)), "61efbfbd62efbfbd");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(lone)), lone);
    // Malformed input gives one U+FFFD per bad byte and never reads past the end.
    struct Case {
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        {"\xff", u"\xFFFD"},
        {"a\xe4\xb8", u"a\xFFFD\xFFFD"},                    // cut short
        {"\xc0\x80", u"\xFFFD\xFFFD"},                      // overlong NUL
        {"\xf4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
        {"\x80z",
         u"\xFFFD"
         "z"},
        {std::string("\0x", 2), std::u16string(u"\0x", 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.units) << BytesHex(c.bytes);
}

TEST(Utf16, AsciiLengthOfNames)
{
    // Display lengths count each '?' of the ASCII form twice: a typed '?' too.
    EXPECT_EQ(Utf8ToAscii("ab中"), "ab?");
    EXPECT_EQ(Utf8ToAscii("😀"), "??");
    EXPECT_EQ(Utf16Length("ab中😀"), 5u);
    EXPECT_EQ(Utf16Length(""), 0u);
}

}  // namespace
