// Decimal against an exact big-integer reference (GMP) over seeded random operands, overflow edges included.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <random>

#include "engine/data/Decimal.h"

using engine::Decimal;
using engine::DecimalStatus;

namespace {

// The largest 96-bit mantissa, 79228162514264337593543950335. A result above it must give up
// decimals or count as overflow.
const mpz_class kMax = (mpz_class(1) << 96) - 1;

// n must not be negative, because the cast would turn it into a huge exponent. Callers subtract
// only scales that keep the difference at zero or more.
mpz_class Pow10(int n)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return r;
}

// Gives the magnitude alone; sign and scale are left to the caller.
mpz_class Mant(const Decimal& d)
{
    mpz_class hi(d.Hi()), mid(d.Mid()), lo(d.Lo());
    return (hi << 64) + (mid << 32) + lo;
}

// The inverse of Mant. m must lie within 0 to kMax, as the cast of the high part keeps only 32
// bits. The low 64 bits are taken in two halves because get_ui returns an unsigned long, which may
// be 32 bits wide.
Decimal FromMpz(const mpz_class& m, bool negative, int scale)
{
    mpz_class lo64 = m & ((mpz_class(1) << 64) - 1);
    mpz_class hi = m >> 64;
    uint64_t lo = (mpz_class(lo64 >> 32).get_ui() << 32) | mpz_class(lo64 & 0xFFFFFFFFu).get_ui();
    return Decimal::FromParts(static_cast<uint32_t>(hi.get_ui()), lo, negative, scale);
}

// round(num / den) with ties to even, num >= 0, den > 0.
mpz_class RoundDiv(const mpz_class& num, const mpz_class& den)
{
    mpz_class q, r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    // Comparing twice the remainder with den finds a tie without fractions. 5/2 gives q 2 and r 1,
    // a tie with q even, so it stays 2; 7/2 gives q 3, also a tie, and goes up to 4.
    int c = cmp(2 * r, den);
    if (c > 0 || (c == 0 && mpz_odd_p(q.get_mpz_t()))) ++q;
    return q;
}

// The expected outcome as a magnitude; the sign is passed to ExpectResult separately. With
// overflow set, the other two fields are not read.
struct Expect {
    bool overflow = false;
    mpz_class mant;
    int scale = 0;
};

// The exact magnitude num/den written at `scale`: the largest scale <= min(scale, 28) whose rounded
// mantissa fits 96 bits.
Expect Fit(const mpz_class& num, const mpz_class& den, int scale, int maxScale)
{
    Expect e;
    // Each try rounds afresh from the exact fraction, so errors of an earlier rounding never add
    // up. For kMax * 10 + 5 at scale 1, t = 1 is too big, and t = 0 ties on an odd quotient and
    // rounds to 2^96, so the result is overflow.
    for (int t = std::min(scale, maxScale); t >= 0; --t) {
        mpz_class m = RoundDiv(num, den * Pow10(scale - t));
        if (m <= kMax) {
            e.mant = m;
            e.scale = t;
            return e;
        }
    }
    e.overflow = true;
    return e;
}

// Makes operands from a seeded generator, so a failure repeats with the same standard library.
// Five of the twenty picks are edge shapes: the maximum, values just under it, powers of ten,
// single digits and powers of two.
class Gen {
public:
    explicit Gen(uint32_t seed) : mRng(seed) {}

    Decimal Next()
    {
        std::uniform_int_distribution<int> pick(0, 19);
        int kind = pick(mRng);
        bool neg = (mRng() & 1u) != 0;
        // Sign and scale are drawn before the switch, so every shape, zero included, meets both
        // signs and all scales from 0 to 28.
        int scale = static_cast<int>(mRng() % 29);
        mpz_class m;
        switch (kind) {
        case 0: m = kMax; break;
        case 1: m = kMax - (mRng() % 3); break;
        case 2: m = Pow10(static_cast<int>(mRng() % 29)); break;
        case 3: m = mpz_class(mRng() % 10); break;
        case 4: m = mpz_class(1) << static_cast<unsigned>(mRng() % 96); break;
        default: {
            // Drawing the width first gives short and long mantissas equal weight; an even draw
            // below 2^96 would almost always be long. A width of 40 stacks two 32-bit words and
            // masks the 64 bits down to 40.
            unsigned bits = 1 + mRng() % 96;
            m = 0;
            for (unsigned i = 0; i < bits; i += 32) m = (m << 32) + mpz_class(static_cast<unsigned long>(mRng()));
            m &= (mpz_class(1) << bits) - 1;
            break;
        }
        }
        return FromMpz(m, neg, scale);
    }

private:
    std::mt19937 mRng;
};

// The sign of a zero result is not compared here, so callers that care must check it themselves.
// ASSERT_EQ leaves only this helper, which is why the loops also test HasFailure.
void ExpectResult(DecimalStatus s, const Decimal& got, const Expect& e, bool negative, const std::string& what)
{
    if (e.overflow) {
        EXPECT_EQ(s, DecimalStatus::Overflow) << what;
        return;
    }
    ASSERT_EQ(s, DecimalStatus::Ok) << what;
    EXPECT_EQ(Mant(got).get_str(), e.mant.get_str()) << what;
    EXPECT_EQ(got.Scale(), e.scale) << what;
    if (e.mant != 0) {
        EXPECT_EQ(got.IsNegative(), negative) << what;
    }
}

std::string Describe(const char* op, const Decimal& a, const Decimal& b)
{
    return std::string(op) + " " + a.ToString() + " " + b.ToString();
}

// Signed exact value at scale s as an integer.
mpz_class Scaled(const Decimal& d, int s)
{
    // s must be at least the operand's scale, which callers ensure by passing the larger of the
    // two scales.
    mpz_class v = Mant(d) * Pow10(s - d.Scale());
    return d.IsNegative() ? mpz_class(-v) : v;
}

constexpr int kRounds = 20000;

}  // namespace

TEST(DecimalProperty, AddSubtractMultiplyMatchExactReference)
{
    Gen gen(20240503u);
    for (int i = 0; i < kRounds; ++i) {
        Decimal a = gen.Next(), b = gen.Next();
        int s = std::max(a.Scale(), b.Scale());
        for (int sub = 0; sub < 2; ++sub) {
            // At a common scale the sum is plain integer arithmetic: 1.5 + 0.25 is 150 + 25 = 175
            // at scale 2. The mpz_class wrappers give both arms one type, since GMP's C++
            // operators return expression objects of different types.
            mpz_class exact = sub ? mpz_class(Scaled(a, s) - Scaled(b, s)) : mpz_class(Scaled(a, s) + Scaled(b, s));
            Decimal got;
            DecimalStatus st = sub ? Decimal::Subtract(a, b, got) : Decimal::Add(a, b, got);
            mpz_class mag = abs(exact);
            ExpectResult(st, got, Fit(mag, 1, s, 28), exact < 0, Describe(sub ? "sub" : "add", a, b));
        }
        mpz_class prod = Mant(a) * Mant(b);
        Decimal got;
        DecimalStatus st = Decimal::Multiply(a, b, got);
        // The scales add up to as much as 56, and Fit brings the product down to 28 or fewer.
        Expect e = Fit(prod, 1, a.Scale() + b.Scale(), 28);
        // The shortcuts to a plain zero: both mantissas within 32 bits and scales adding past 47,
        // or a zero product of wider mantissas.
        const bool narrow = Mant(a) <= 0xFFFFFFFFu && Mant(b) <= 0xFFFFFFFFu;
        // Two 32-bit mantissas multiply to less than 2^64, about 1.8e19. From scale 48 on, at
        // least 20 digits must go, so such a product always rounds to zero.
        const bool plainZero = narrow ? a.Scale() + b.Scale() > 47 : prod == 0;
        if (plainZero) {
            // Fit would expect this zero at scale 28; the shortcut gives scale 0 and no sign. The
            // sign is checked here because ExpectResult skips it for zero.
            e = Expect{};
            EXPECT_FALSE(got.IsNegative()) << Describe("mul", a, b);
        }
        ExpectResult(st, got, e, a.IsNegative() != b.IsNegative(), Describe("mul", a, b));
        // One bad round is enough; going on could print thousands of similar failures.
        if (HasFailure()) break;
    }
}

TEST(DecimalProperty, DivideMatchesExactReference)
{
    Gen gen(777u);
    for (int i = 0; i < kRounds; ++i) {
        Decimal a = gen.Next(), b = gen.Next();
        Decimal got;
        DecimalStatus st = Decimal::Divide(a, b, got);
        std::string what = Describe("div", a, b);
        // This must come before A % B, because GMP aborts the program on a division by zero.
        if (b.IsZero()) {
            EXPECT_EQ(st, DecimalStatus::DivideByZero) << what;
            continue;
        }
        mpz_class A = Mant(a), B = Mant(b);
        int s0 = a.Scale() - b.Scale();
        Expect e;
        if (A % B == 0) {
            // Exact at the natural scale: kept there, or raised to scale 0.
            mpz_class q = A / B;
            // 10 / 0.5 has mantissas 10 and 5 and s0 = -1, so q = 2 becomes 20 at scale 0. This
            // step can push q past kMax, hence the overflow test after it.
            if (s0 < 0) q *= Pow10(-s0);
            e.overflow = q > kMax;
            e.mant = q;
            e.scale = std::max(s0, 0);
        } else {
            // value * 10^t = A * 10^(t - s0) / B; trailing zeros of the rounded quotient are removed.
            mpz_class num = A * Pow10(28 - s0);
            // s0 lies between -28 and 28, so the power of ten in num runs from 0 to 56 and is
            // never negative.
            e = Fit(num, B, 28, 28);
            // 1/4 first comes out with 28 decimals and is cut back to 0.25. A quotient that
            // rounded to zero goes down to scale 0.
            while (!e.overflow && e.scale > 0 && e.mant % 10 == 0) {
                e.mant /= 10;
                --e.scale;
            }
            if (!e.overflow && e.mant == 0) e.scale = 0;
        }
        ExpectResult(st, got, e, a.IsNegative() != b.IsNegative(), what);
        if (HasFailure()) break;
    }
}

TEST(DecimalProperty, RemainderCompareAndTextRoundTrip)
{
    Gen gen(4242u);
    for (int i = 0; i < kRounds; ++i) {
        Decimal a = gen.Next(), b = gen.Next();
        int s = std::max(a.Scale(), b.Scale());
        mpz_class va = Scaled(a, s), vb = Scaled(b, s);
        std::string what = Describe("rem", a, b);

        // GMP's cmp promises only the sign of its result, so it is reduced to -1, 0 or 1 before
        // the comparison.
        int cmpRef = cmp(va, vb);
        EXPECT_EQ(Decimal::Compare(a, b), cmpRef < 0 ? -1 : (cmpRef > 0 ? 1 : 0)) << what;
        EXPECT_EQ(a == b, cmpRef == 0) << what;
        EXPECT_EQ(a < b, cmpRef < 0) << what;
        // Values that are equal at different scales must hash alike, or hashed containers would
        // hold them twice.
        if (a == b) {
            EXPECT_EQ(a.Hash(), b.Hash()) << what;
        }

        Decimal got;
        DecimalStatus st = Decimal::Remainder(a, b, got);
        if (b.IsZero()) {
            EXPECT_EQ(st, DecimalStatus::DivideByZero) << what;
        } else if (a.IsZero() || abs(va) < abs(vb)) {
            // A dividend that is zero or smaller than the divisor comes back bit for bit, with its
            // own scale: 1 % 2.00 is 1, not 1.00.
            ASSERT_EQ(st, DecimalStatus::Ok) << what;
            EXPECT_EQ(got.BitsText(), a.BitsText()) << what;
        } else {
            // The remainder takes the sign of the dividend: -7.5 % 2 is 75 % 20 = 15 at scale 1,
            // so -1.5.
            mpz_class r = abs(va) % abs(vb);
            ExpectResult(st, got, Fit(r, 1, s, 28), a.IsNegative(), what);
        }

        Decimal back;
        ASSERT_TRUE(Decimal::TryParse(a.ToString(), back)) << a.ToString();
        // Zeros are left out because their text drops the minus sign, so the sign bit cannot
        // survive the round trip.
        if (!a.IsZero()) {
            EXPECT_EQ(back.BitsText(), a.BitsText()) << a.ToString();
        }
        std::string digits = Mant(a).get_str();
        EXPECT_EQ(a.DigitsText(), digits);
        if (HasFailure()) break;
    }
}
