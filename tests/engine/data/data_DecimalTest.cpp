// Decimal behaviour the game leans on: scale rules, saturation, ties, conversions, the economy formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "engine/data/Decimal.h"

using engine::Decimal;
using engine::DecimalStatus;

namespace {

// Reports a literal that does not parse together with its text, so a typing slip in a table is not
// mistaken for an arithmetic error.
Decimal D(const char* text)
{
    Decimal d;
    EXPECT_TRUE(Decimal::TryParse(text, d)) << text;
    return d;
}

}  // namespace

TEST(Decimal, ScaleIsKeptAndVisibleButComparisonIsByValue)
{
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* text;
    };
    // Products add the scales and sums take the larger one. An exact quotient takes the
    // difference: 150.0 / 1 keeps one decimal, while 150.0 / 2.0 has 1 - 1 = 0 and gives 75. 1 / 4
    // does not divide evenly as integers, so it gains the decimals it needs.
    const Case cases[] = {
        {"1.00", '*', "1.00", "1.0000"},
        {"150.0", '*', "2.0", "300.00"},
        {"150.0", '/', "2.0", "75"},
        {"150.0", '/', "1", "150.0"},
        {"1.00", '/', "1.00", "1"},
        {"1.5", '+', "1.50", "3.00"},
        {"10", '-', "0.25", "9.75"},
        {"1", '/', "4", "0.25"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"7.5", '%', "2", "1.5"},
        {"-7.5", '%', "2", "-1.5"},
        {"7.5", '%', "-2", "1.5"},
        {"1", '%', "2.00", "1"},
        {"5", '%', "2.5", "0.0"},
        {"0.3", '-', "0.1", "0.2"},
    };
    for (const Case& c : cases) {
        Decimal a = D(c.a), b = D(c.b);
        // Any operator character other than the first four is treated as a remainder, so a
        // mistyped one in the table would not be noticed here.
        Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : c.op == '/' ? a / b : a % b;
        EXPECT_EQ(r.ToString(), c.text) << c.a << c.op << c.b;
    }
    // Equality ignores scale, so tests that care about trailing zeros must compare text, bits or
    // IdenticalValueAndScale.
    EXPECT_EQ(D("1.0"), Decimal(1));
    EXPECT_FALSE(Decimal::IdenticalValueAndScale(D("1.0"), Decimal(1)));
    EXPECT_EQ(D("-0.0"), Decimal::Zero);
    EXPECT_LT(D("-0.0001"), Decimal::Zero);
    EXPECT_GT(D("0.30"), D("0.2999999999999999999999999999"));
    // Five entries but two values, one and zero. The size is 2 only if the hash ignores both the
    // scale and the sign of a zero.
    std::unordered_set<Decimal> set{D("1.0"), D("1"), D("1.000"), D("0"), D("-0.00")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Decimal, OverflowIsReportedAndOperatorsSaturate)
{
    const Decimal max = Decimal::MaxValue, min = Decimal::MinValue;
    EXPECT_EQ(max.ToString(), "79228162514264337593543950335");
    EXPECT_EQ(min.ToString(), "-79228162514264337593543950335");
    // 42 is a marker: it shows whether a failed call writes to its output.
    Decimal out = D("42");
    EXPECT_FALSE(Decimal::TryAdd(max, Decimal::One, out));
    EXPECT_EQ(out.ToString(), "42");  // untouched on failure
    EXPECT_EQ(Decimal::Multiply(max, D("1.1"), out), DecimalStatus::Overflow);
    EXPECT_EQ(Decimal::Subtract(min, Decimal::One, out), DecimalStatus::Overflow);
    EXPECT_EQ(Decimal::Divide(Decimal::One, D("0.000"), out), DecimalStatus::DivideByZero);
    EXPECT_EQ(Decimal::Remainder(Decimal::One, Decimal::Zero, out), DecimalStatus::DivideByZero);

    // The operators have no status to return, so an overflow stops at the end of the range that
    // matches the sign of the true result.
    EXPECT_EQ(max + Decimal::One, max);
    EXPECT_EQ(min - Decimal::One, min);
    EXPECT_EQ(max * D("-2"), min);
    EXPECT_EQ(max / D("0.5"), max);
    // Division by zero gives zero here, not the maximum. Code that must tell this apart from a
    // real zero has to call Divide and read its status.
    EXPECT_EQ(Decimal::One / Decimal::Zero, Decimal::Zero);
    EXPECT_EQ(Decimal::SaturatingMultiply(min, min), max);

    // Near the top the scale gives way before the value does, rounding half to even.
    EXPECT_EQ((max * D("0.5")).ToString(), "39614081257132168796771975168");
    // Half of the maximum ends in ...167.5. No room is left for the decimal, and the tie goes to
    // the even ...168.
    EXPECT_EQ((max / D("2")).ToString(), "39614081257132168796771975168");
    EXPECT_EQ((max - D("0.5")).ToString(), "79228162514264337593543950334");  // ...334.5 ties to even
    EXPECT_EQ((D("79228162514264337593543950334") + D("0.5")).ToString(), "79228162514264337593543950334");
    // ...333.5 goes up to the even 334, while ...334.5 above goes down to it, so the pair tells
    // ties to even from always rounding up.
    EXPECT_EQ((D("79228162514264337593543950333") + D("0.5")).ToString(), "79228162514264337593543950334");
    EXPECT_EQ((D("39614081257132168796771975167") * D("2")).ToString(), "79228162514264337593543950334");
    // The exact product is 2^96, one more than the maximum, whereas the line above stays one below
    // it.
    EXPECT_EQ(Decimal::Multiply(D("39614081257132168796771975168"), D("2"), out), DecimalStatus::Overflow);
    // The exact scale of 32 is cut to 28. The value rounds to zero but keeps all 28 decimals.
    EXPECT_EQ((D("0.0000000000000001") * D("0.0000000000000001")).ToString(), "0.0000000000000000000000000000");
    // 15 at scale 29 is 1.5 units of the last decimal, a tie that goes to the even 2.
    EXPECT_EQ((D("0.0000000000000015") * D("0.0000000000001")).ToString(), "0.0000000000000000000000000002");
}

TEST(Decimal, RoundingTiesAndDirections)
{
    struct Case {
        const char* x;
        const char* floor;
        const char* ceiling;
        const char* truncate;
        const char* round;
        const char* away;
    };
    // Halves separate the two roundings: 2.5 gives 2 or 3, while 3.5 gives 4 both ways. Negative
    // values separate floor from truncate, as -2.5 gives -3 and -2.
    const Case cases[] = {
        {"2.5", "2", "3", "2", "2", "3"},    {"3.5", "3", "4", "3", "4", "4"},     {"-2.5", "-3", "-2", "-2", "-2", "-3"},
        {"-0.5", "-1", "0", "0", "0", "-1"}, {"0.49999", "0", "1", "0", "0", "0"}, {"7", "7", "7", "7", "7", "7"},
        {"1.50", "1", "2", "1", "2", "2"},
    };
    for (const Case& c : cases) {
        Decimal x = D(c.x);
        EXPECT_EQ(Decimal::Floor(x).ToString(), c.floor) << c.x;
        EXPECT_EQ(Decimal::Ceiling(x).ToString(), c.ceiling) << c.x;
        EXPECT_EQ(Decimal::Truncate(x).ToString(), c.truncate) << c.x;
        EXPECT_EQ(Decimal::Round(x).ToString(), c.round) << c.x;
        EXPECT_EQ(Decimal::RoundAwayFromZero(x).ToString(), c.away) << c.x;
    }
    EXPECT_EQ(Decimal::Round(D("0.125"), 2).ToString(), "0.12");
    EXPECT_EQ(Decimal::RoundAwayFromZero(D("0.125"), 2).ToString(), "0.13");
    EXPECT_EQ(Decimal::Round(D("1.5"), 3).ToString(), "1.5");  // never adds digits
    EXPECT_TRUE(Decimal::Ceiling(D("-0.5")).IsNegative());     // sign of a zero result is kept
    // Fixed text rounds ties away from zero, unlike Round, which gives 0.12 for the same value.
    EXPECT_EQ(D("0.125").ToFixedString(2), "0.13");
    EXPECT_EQ(D("150.0").ToFixedString(2), "150.00");
    // The minus sign goes when every printed digit is zero, so a label never reads -0.00.
    EXPECT_EQ(D("-0.001").ToFixedString(2), "0.00");
    EXPECT_EQ(D("-2.5").ToFixedString(0), "-3");
    // The carry runs through all the nines and makes the whole part one digit longer.
    EXPECT_EQ(D("999.995").ToFixedString(2), "1000.00");
    EXPECT_EQ(Decimal::Normalize(D("1.500")).ToString(), "1.5");
    Decimal r;
    ASSERT_TRUE(Decimal::TryRescale(D("1.5"), 3, r));
    EXPECT_EQ(r.ToString(), "1.500");
    // Rescaling may add zeros but must not lose digits: one decimal cannot hold 1.55, so the call
    // fails instead of rounding.
    EXPECT_FALSE(Decimal::TryRescale(D("1.55"), 1, r));
}

TEST(Decimal, IntegerAndBinaryConversions)
{
    EXPECT_EQ(Decimal(-5).ToString(), "-5");
    // The magnitude of this value, 2^63, does not fit in int64_t, so negating it in that type
    // would overflow.
    EXPECT_EQ(Decimal(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(D("-7.9").ToInt32(), -7);
    // The fraction is dropped before the range check, so .9 above the largest uint32_t still
    // converts; only a whole unit more is clamped.
    EXPECT_EQ(D("4294967295.9").ToUInt32(), 4294967295u);
    EXPECT_EQ(D("4294967296").ToUInt32(), 4294967295u);  // clamped
    EXPECT_EQ(D("-1").ToUInt64(), 0u);
    // Cutting toward zero gives 0 here, while -1 above gets the same answer by clamping.
    EXPECT_EQ(D("-0.9").ToUInt64(), 0u);
    EXPECT_EQ(Decimal::MaxValue.ToInt64(), std::numeric_limits<int64_t>::max());
    int32_t i32 = 0;
    EXPECT_FALSE(D("2147483648").TryToInt32(i32));
    // The cut value is exactly the int32_t minimum and is accepted, while 2147483648 above is one
    // past the maximum and is refused.
    EXPECT_TRUE(D("-2147483648.7").TryToInt32(i32));
    EXPECT_EQ(i32, std::numeric_limits<int32_t>::min());
    uint64_t u64 = 0;
    EXPECT_FALSE(D("-1").TryToUInt64(u64));

    EXPECT_EQ(D("0.3333333333333333333333333333").ToDouble(), 0.33333333333333337);
    EXPECT_EQ(D("-2.5").ToFloat(), -2.5f);
    // 0.1f is really about 0.1000000015; keeping seven significant digits removes that tail.
    EXPECT_EQ(Decimal::FromFloat(0.1f).ToString(), "0.1");
    // The expected text has nine decimals, one more than the value needs, so the last zero is part
    // of the check.
    EXPECT_EQ(Decimal::FromFloat(1e-8f).ToString(), "0.000000010");
    // Fifteen digits are kept. The constant goes on as ...9045, and the expected text ends in 4,
    // not 5.
    EXPECT_EQ(Decimal::FromDouble(M_E).ToString(), "2.71828182845904");
    // The plain conversions always return a value: NaN becomes zero, and numbers out of range stop
    // at the nearest end. The Try form at the end of this test reports failure instead.
    EXPECT_EQ(Decimal::FromDouble(std::nan("")), Decimal::Zero);
    EXPECT_EQ(Decimal::FromDouble(1e300), Decimal::MaxValue);
    EXPECT_EQ(Decimal::FromFloat(-INFINITY), Decimal::MinValue);
    Decimal out;
    EXPECT_FALSE(Decimal::TryFromDouble(INFINITY, out));
}

TEST(Decimal, ParsesSaveAndJsonNumberText)
{
    struct Case {
        const char* text;
        const char* value;  // nullptr: rejected
        DecimalStatus status;
    };
    // An exponent shifts the scale: 1.50E-2 has 2 + 2 = 4 decimals, and 1.5e3 would have -2, so it
    // is written out as 1500. Digits past the 28th decimal round half to even, so an ending of 05
    // gives 0 and 15 gives 2. A value too large is Overflow, while broken syntax is Format.
    const Case cases[] = {
        {"150.0", "150.0", DecimalStatus::Ok},
        {"-0.05", "-0.05", DecimalStatus::Ok},
        {"+3", "3", DecimalStatus::Ok},
        {"1234567890123456789012345", "1234567890123456789012345", DecimalStatus::Ok},
        {"1.5e3", "1500", DecimalStatus::Ok},
        {"1.50E-2", "0.0150", DecimalStatus::Ok},
        {"25e-30", "0.0000000000000000000000000000", DecimalStatus::Ok},
        {"2.50000000000000000000000000005", "2.5000000000000000000000000000", DecimalStatus::Ok},
        {"2.50000000000000000000000000015", "2.5000000000000000000000000002", DecimalStatus::Ok},
        {"0.00", "0.00", DecimalStatus::Ok},
        {"79228162514264337593543950335", "79228162514264337593543950335", DecimalStatus::Ok},
        {"7.9228162514264337593543950335e28", "79228162514264337593543950335", DecimalStatus::Ok},
        {"79228162514264337593543950336", nullptr, DecimalStatus::Overflow},
        {"1e29", nullptr, DecimalStatus::Overflow},
        {"1e999999999999", nullptr, DecimalStatus::Overflow},
        {"", nullptr, DecimalStatus::Format},
        {"-", nullptr, DecimalStatus::Format},
        {" 1", nullptr, DecimalStatus::Format},
        {"1,000", nullptr, DecimalStatus::Format},
        {"1e", nullptr, DecimalStatus::Format},
        {"0x10", nullptr, DecimalStatus::Format},
        {"1.2.3", nullptr, DecimalStatus::Format},
        {"NaN", nullptr, DecimalStatus::Format},
    };
    for (const Case& c : cases) {
        Decimal d;
        EXPECT_EQ(Decimal::Parse(c.text, d), c.status) << c.text;
        // Rejected texts have no value to compare; their status has been checked above.
        if (c.value) {
            EXPECT_EQ(d.ToString(), c.value) << c.text;
        }
    }
    Decimal negZero;
    ASSERT_TRUE(Decimal::TryParse("-0.0", negZero));
    EXPECT_TRUE(negZero.IsNegative());
    EXPECT_EQ(negZero.ToString(), "0.0");
    EXPECT_EQ(Decimal::ParseOr("junk", Decimal(7)), Decimal(7));
}

// Details where Decimal differs from plain correct rounding.
TEST(Decimal, EdgesWhereRoundingIsNotPlain)
{
    // Rounding that carries past 96 bits rounds again one digit earlier.
    Decimal carried;
    // Keeping one decimal gives the maximum mantissa followed by a 5. That tie rounds up to 2^96,
    // which does not fit, so the last decimal goes too and the result ends in 034.
    ASSERT_EQ(Decimal::Parse("7922816251426433759354395033.55", carried), DecimalStatus::Ok);
    EXPECT_EQ(carried.ToString(), "7922816251426433759354395034");
    // One hundredth less rounds down, and the mantissa is then exactly the maximum, so the decimal
    // stays.
    ASSERT_EQ(Decimal::Parse("7922816251426433759354395033.54", carried), DecimalStatus::Ok);
    EXPECT_EQ(carried.ToString(), "7922816251426433759354395033.5");
    // Rounding to .35 first and then to one decimal would give .4. The expected .3 shows that the
    // dropped digits are judged together.
    ASSERT_EQ(Decimal::Parse("7922816251426433759354395033.349", carried), DecimalStatus::Ok);
    EXPECT_EQ(carried.ToString(), "7922816251426433759354395033.3");
    // With no decimal left to give up, rounding past the maximum is an overflow.
    EXPECT_EQ(Decimal::Parse("79228162514264337593543950335.5", carried), DecimalStatus::Overflow);

    // "-0" is a plain zero; a negative zero needs a fraction.
    Decimal zero;
    ASSERT_TRUE(Decimal::TryParse("-0", zero));
    EXPECT_FALSE(zero.IsNegative());
    EXPECT_EQ(zero.Scale(), 0);
    ASSERT_TRUE(Decimal::TryParse("-0.0", zero));
    EXPECT_TRUE(zero.IsNegative());
    EXPECT_EQ(zero.Scale(), 1);

    // Products known to be tiny without rounding (32-bit mantissas, scales past 47), and zero
    // products of a wider mantissa, come back as a plain zero.
    struct Product {
        const char* a;
        const char* b;
        const char* bits;
    };
    // In the first word, 80 is the sign and the next two hex digits are the scale, so 1c means 28.
    // The fourth row has a zero with narrow mantissas and a small scale sum: it keeps its sign and
    // scale 2 + 1 = 3. The last row is 1.5 units of the 28th decimal and rounds to 2.
    const Product products[] = {
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001", "00000000:00000000:00000000:00000000"},
        {"-0.0000000000000000000000000001", "0.0000000000000000000000000001", "00000000:00000000:00000000:00000000"},
        // Scales adding to at most 47 are divided and keep the sign at scale 28.
        {"-0.0000000000000000000000000001", "0.0000000000000000001", "801c0000:00000000:00000000:00000000"},
        {"0.00", "12345678901234.5", "00000000:00000000:00000000:00000000"},
        {"-0.00", "1.5", "80030000:00000000:00000000:00000000"},
        {"0.5", "0.0000000000000000000000000003", "001c0000:00000000:00000000:00000002"},
    };
    for (const Product& p : products) {
        Decimal r;
        ASSERT_EQ(Decimal::Multiply(D(p.a), D(p.b), r), DecimalStatus::Ok) << p.a << " x " << p.b;
        // Bits are compared because text would show the signed and the plain zero alike.
        EXPECT_EQ(r.BitsText(), p.bits) << p.a << " x " << p.b;
    }
}

TEST(Decimal, RawBitsRoundTrip)
{
    Decimal d = D("-1.50");
    // 150 is 96 in hex; the first word holds the sign in its top bit and the scale 2 in bits 16 to
    // 23.
    EXPECT_EQ(d.BitsText(), "80020000:00000000:00000000:00000096");
    Decimal back;
    ASSERT_TRUE(Decimal::TryFromBits(d.Flags(), d.Hi(), d.Mid(), d.Lo(), back));
    EXPECT_TRUE(Decimal::IdenticalValueAndScale(back, d));
    EXPECT_FALSE(Decimal::TryFromBits(0x001d0000u, 0, 0, 1, back));  // scale 29
    EXPECT_FALSE(Decimal::TryFromBits(0x00000001u, 0, 0, 1, back));  // stray flag bits
}

// Stage gold: x = (stage / 1000f)^4 * 1e14f in single precision, to decimal (7 digits), rounded half even.
TEST(Decimal, StageGoldTable)
{
    // volatile makes x and y go through memory as single-precision floats, so extra register
    // precision cannot carry over from one statement to the next and change the digits.
    auto gold = [](uint32_t stage) {
        volatile float x = static_cast<float>(stage) / 1000.0f;
        x = x * x * x * x;
        volatile float y = x * 1e14f;
        return Decimal::Round(Decimal::FromFloat(y));
    };
    // Stage 37 gives 0.037^4 * 1e14 = 187416100. Its seven leading digits are just what FromFloat
    // keeps, so float noise further down does not reach the result.
    const struct {
        uint32_t stage;
        const char* expected;
    } rows[] = {{1, "100"}, {2, "1600"}, {5, "62500"}, {10, "1000000"}, {37, "187416100"}, {100, "10000000000"}};
    for (const auto& row : rows) EXPECT_EQ(gold(row.stage).ToString(), row.expected) << row.stage;
}
