// Decimal against the fixed cases in tests/fixtures/runtime-cases.json: the exact results of
// arithmetic, rounding, text forms, parsing and the float and double conversions. Every row of the
// decimal tables must match, digits, scale and sign bit included.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/data/Decimal.h"
#include "tests/support/BuildPaths.h"

using engine::Decimal;
using engine::DecimalParseStyle;
using engine::DecimalStatus;

namespace {

// The file is read and parsed once, on the first call, and every test shares the result. It is
// held as text first because the escapes have to be patched before the JSON reader sees them.
const nlohmann::json& Cases()
{
    static const nlohmann::json cases = [] {
        std::ifstream in(buildpaths::Source("tests/fixtures/runtime-cases.json"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The UTF-16 table holds lone surrogates the JSON reader refuses; those rows are not used here.
        for (size_t i = 0; (i = text.find("\\u", i)) != std::string::npos; ++i) {
            if (i + 6 <= text.size() && (text[i + 2] == 'd' || text[i + 2] == 'D') &&
                std::strchr("89abcdefABCDEF", text[i + 3]) != nullptr)
                text.replace(i, 6, "?");
        }
        // The false argument turns off parse exceptions. A malformed file gives a discarded value,
        // and the at() call in Table then throws.
        return nlohmann::json::parse(text, nullptr, false);
    }();
    return cases;
}

const nlohmann::json& Table(const char* name)
{
    const nlohmann::json& t = Cases().at(name);
    // An empty table would let a row loop pass without checking anything, so it counts as a
    // failure. A missing table already throws in at().
    EXPECT_FALSE(t.empty()) << name;
    return t;
}

// Reads the form that BitsText prints: flags, high, middle and low word in hex. For example
// "80020000:00000000:00000000:00000096" is -1.50, with the sign in the top bit, scale 2 and
// mantissa 150.
Decimal FromBitsText(const std::string& bits)
{
    unsigned f = 0, h = 0, m = 0, l = 0;
    EXPECT_EQ(std::sscanf(bits.c_str(), "%x:%x:%x:%x", &f, &h, &m, &l), 4) << bits;
    Decimal d;
    EXPECT_TRUE(Decimal::TryFromBits(f, h, m, l, d)) << bits;
    return d;
}

Decimal ParseInput(const std::string& text)
{
    Decimal d;
    EXPECT_EQ(Decimal::Parse(text, d), DecimalStatus::Ok) << text;
    return d;
}

std::string StatusText(DecimalStatus s)
{
    switch (s) {
    case DecimalStatus::Overflow: return "overflow";
    case DecimalStatus::DivideByZero: return "divzero";
    case DecimalStatus::Format: return "format_error";
    // Ok leaves the switch for the return below. With no default label, compilers that check enum
    // switches can point out a status added later.
    case DecimalStatus::Ok: break;
    }
    return "ok";
}

// The outcome of one operation written the way the table writes it.
std::string Outcome(DecimalStatus s, const Decimal& d)
{
    return s == DecimalStatus::Ok ? d.ToString() : StatusText(s);
}

}  // namespace

TEST(DecimalFixture, BinaryOperations)
{
    int checked = 0;
    for (const auto& row : Table("decimal_binary")) {
        std::string op = row["op"];
        // The operands come from text, so their trailing zeros count: "1.00" and "1" are equal in
        // value but give results of different scale.
        Decimal a = ParseInput(row["a"]), b = ParseInput(row["b"]);
        std::string expected = row["result"];
        SCOPED_TRACE(op + " " + row["a"].get<std::string>() + " " + row["b"].get<std::string>());
        if (op == "compare") {
            // Compare yields a number and no status, so this branch finishes the row before the
            // status handling below.
            EXPECT_EQ(std::to_string(Decimal::Compare(a, b)), expected);
            ++checked;
            continue;
        }
        Decimal r;
        DecimalStatus s = DecimalStatus::Ok;
        if (op == "add") s = Decimal::Add(a, b, r);
        else if (op == "sub") s = Decimal::Subtract(a, b, r);
        else if (op == "mul") s = Decimal::Multiply(a, b, r);
        else if (op == "div") s = Decimal::Divide(a, b, r);
        else if (op == "rem") s = Decimal::Remainder(a, b, r);
        else ADD_FAILURE() << "unknown op " << op;
        EXPECT_EQ(Outcome(s, r), expected);
        // The bits are compared as well because the text hides the sign of a zero: a negative zero
        // of scale 1 prints as "0.0". After a failure there is no result to compare.
        if (s == DecimalStatus::Ok) {
            EXPECT_EQ(r.BitsText(), row["result_bits"].get<std::string>());
        }
        ++checked;
    }
    // Guards against a table that has been cut short, which would otherwise pass with few rows.
    EXPECT_GT(checked, 100);
}

TEST(DecimalFixture, UnaryOperations)
{
    for (const auto& row : Table("decimal_unary")) {
        // The operand is built from raw bits rather than text, so a row can hold a negative zero.
        // The first ToString check then ties those bits to the row's text.
        Decimal x = FromBitsText(row["x_bits"]);
        SCOPED_TRACE(row["x"].get<std::string>());
        EXPECT_EQ(x.ToString(), row["x"].get<std::string>());
        EXPECT_EQ(x.ToString(), row["G"].get<std::string>());
        EXPECT_EQ(Decimal::Floor(x).ToString(), row["floor"].get<std::string>());
        EXPECT_EQ(Decimal::Ceiling(x).ToString(), row["ceiling"].get<std::string>());
        EXPECT_EQ(Decimal::Truncate(x).ToString(), row["truncate"].get<std::string>());
        EXPECT_EQ(Decimal::Round(x).ToString(), row["round"].get<std::string>());
        EXPECT_EQ(Decimal::RoundAwayFromZero(x).ToString(), row["round_away"].get<std::string>());
        // The two roundings part only on ties: 0.125 at two digits gives 0.12 to even and 0.13
        // away from zero.
        EXPECT_EQ(Decimal::Round(x, 2).ToString(), row["round2"].get<std::string>());
        EXPECT_EQ(Decimal::RoundAwayFromZero(x, 2).ToString(), row["round2_away"].get<std::string>());
        EXPECT_EQ(Decimal::Negate(x).ToString(), row["negate"].get<std::string>());
        EXPECT_EQ(x.ToFixedString(2), row["F2"].get<std::string>());
        // Both format columns are checked against the same method, so they must hold the same text
        // in every row.
        EXPECT_EQ(x.ToFixedString(2), row["fmt_0.00"].get<std::string>());

        // The "R" text is the shortest of 15 or 17 digits; it is read back here, except for
        // the 15-digit texts that do not round-trip, which must equal our value cut to 15 digits.
        std::string r = row["to_double_R"];
        double mine = x.ToDouble();
        double theirs = std::strtod(r.c_str(), nullptr);
        if (mine != theirs) {
            char buf[40];
            // "%.14E" writes one digit before the point and fourteen after it, fifteen in all.
            // 0.33333333333333337 becomes 3.33333333333333E-01, which is then read back and
            // compared as a double.
            std::snprintf(buf, sizeof buf, "%.14E", mine);
            double cut = std::strtod(buf, nullptr);
            EXPECT_EQ(cut, theirs) << "double " << r << " mine " << buf;
        }

        std::string toLong = row["to_long"];
        int64_t v = 0;
        // v is read only when the conversion succeeds; a refusal must match the word "overflow" in
        // the table.
        bool ok = x.TryToInt64(v);
        EXPECT_EQ(ok ? std::to_string(v) : std::string("overflow"), toLong);
    }
}

TEST(DecimalFixture, ParseStyles)
{
    struct Style {
        const char* column;
        DecimalParseStyle style;
    };
    // Pairs each parse style with the column that holds its expected outcome, so a new style needs
    // a column in every row.
    const Style styles[] = {{"parse", DecimalParseStyle::Number},
                            {"parse_float", DecimalParseStyle::Float},
                            {"parse_any", DecimalParseStyle::Any}};
    for (const auto& row : Table("decimal_parse")) {
        std::string text = row["text"];
        SCOPED_TRACE("text '" + text + "'");
        for (const Style& st : styles) {
            // A fresh value for each style keeps the result of one parse from passing as that of
            // the next.
            Decimal d;
            DecimalStatus s = Decimal::ParseStyle(text, st.style, d);
            EXPECT_EQ(Outcome(s, d), row[st.column].get<std::string>()) << st.column;
        }
        std::string bits = row["parse_bits"];
        Decimal d;
        // The bits column belongs to the Number style alone. Texts that this style rejects have
        // already been checked through their status above.
        if (Decimal::ParseStyle(text, DecimalParseStyle::Number, d) == DecimalStatus::Ok) {
            EXPECT_EQ(d.BitsText(), bits);
        }
    }
}

TEST(DecimalFixture, FromFloat)
{
    for (const auto& row : Table("float_to_decimal")) {
        // The float is rebuilt from its hex bit pattern, so no decimal reading can shift it before
        // the conversion under test.
        uint32_t bits = static_cast<uint32_t>(std::stoul(row["bits"].get<std::string>(), nullptr, 16));
        float f = std::bit_cast<float>(bits);
        SCOPED_TRACE(row["expr"].get<std::string>() + " " + row["f_R"].get<std::string>());
        Decimal d;
        bool ok = Decimal::TryFromFloat(f, d);
        EXPECT_EQ(ok ? d.ToString() : std::string("overflow"), row["decimal"].get<std::string>());
    }
}

TEST(DecimalFixture, FromDouble)
{
    for (const auto& row : Table("double_to_decimal")) {
        // stoull is needed for the full 64 bits, since unsigned long has only 32 on some
        // platforms.
        uint64_t bits = std::stoull(row["bits"].get<std::string>(), nullptr, 16);
        double v = std::bit_cast<double>(bits);
        SCOPED_TRACE(row["expr"].get<std::string>() + " " + row["d_R"].get<std::string>());
        Decimal d;
        bool ok = Decimal::TryFromDouble(v, d);
        EXPECT_EQ(ok ? d.ToString() : std::string("overflow"), row["decimal"].get<std::string>());
    }
}
