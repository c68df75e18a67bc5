/*
 * Calculates with decimal numbers held as a 96-bit whole number (the mantissa), a sign and a count
 * of decimals (the scale). Add, Subtract, Multiply and Divide work in 128 bits where that suffices
 * and in Wide otherwise; RoundToFit then brings results that are too long back to 96 bits, and
 * Make packs them. The Round family instead goes through RoundTo and DropDigits to a chosen number
 * of decimals. Failures come back as a status with out left untouched, and the saturating
 * functions and operators turn that status into a limit or zero. No state is shared between calls.
 */
#include "engine/data/Decimal.h"

#include <cstdio>

#include "engine/data/DecimalWide.h"

// Arithmetic, comparison and rounding. Conversions and text live in DecimalConvert.cpp and
// DecimalParse.cpp. Every result is the exact value rounded half to even at the largest scale
// (<= 28) whose mantissa fits in 96 bits: as many decimals as fit are kept, and the same sum always
// gives the same digits, which the saved and shown amounts rely on.

namespace engine {

using namespace decimal_detail;

namespace decimal_detail {

// Shortens m until it fits 96 bits and kMaxScale, rounding once at the end. `lower` says how
// whatever was already cut off below m compares with half a unit. Returns false, with the outputs
// untouched, when digits left of the decimal point would have to go.
bool RoundToFit(Wide m, int scale, int minDrop, Frac lower, U128& outMant, int& outScale)
{
    int drop = minDrop;
    if (scale - drop > kMaxScale) drop = scale - kMaxScale;
    int bits = m.BitLength();
    if (bits > 97) {
        // 77/256 is just below log10(2), so this never drops more digits than needed.
        int atLeast = ((bits - 97) * 77) >> 8;
        if (atLeast > drop) drop = atLeast;
    }
    // Even when nothing needs dropping, a nonzero `lower` still has to go through the rounding
    // below.
    if (drop == 0 && m.Fits96() && lower == Frac::Zero) {
        outMant = m.Low128();
        outScale = scale;
        return true;
    }
    if (drop > scale) return false;

    // Dropped digits are collected into frac and rounded once. Rounding in steps could go wrong:
    // 1.49 would become 1.5 and then 2, where the right answer is 1.
    Frac frac = lower;
    int left = drop;
    while (left > 0) {
        // 10^19 is the largest power of ten that fits in 64 bits, the divisor size used here.
        int chunk = left > 19 ? 19 : left;
        uint64_t rem = m.DivSmall(kPow10U64[chunk]);
        frac = CombineFrac(rem, kPow10U64[chunk], frac);
        left -= chunk;
    }
    for (;;) {
        // Drop one more digit while the truncated mantissa is still too wide.
        while (!m.Fits96()) {
            if (drop >= scale) return false;
            uint64_t rem = m.DivSmall(10);
            frac = CombineFrac(rem, 10, frac);
            ++drop;
        }
        U128 q = m.Low128();
        if (RoundsUpHalfEven(frac, (q & 1u) != 0)) {
            if (q == kMax96) {
                // Rounding carries past 96 bits: one digit more from the truncated value.
                if (drop >= scale) return false;
                // For example, 79228162514264337593543950335 with a half below it becomes
                // 7922816251426433759354395033 with remainder 5 and that half, which is above
                // half, so the next pass rounds it up to end in 034.
                uint64_t rem = m.DivSmall(10);
                frac = CombineFrac(rem, 10, frac);
                ++drop;
                continue;
            }
            ++q;
        }
        outMant = q;
        outScale = scale - drop;
        return true;
    }
}

}  // namespace decimal_detail

namespace {

U128 Mantissa(const Decimal& d)
{
    return (U128(d.Hi()) << 64) | d.Lo64();
}

// The mantissa must already fit 96 bits: the cast would silently drop higher bits. Callers check
// or reduce it first.
Decimal Make(U128 mant, bool negative, int scale)
{
    return Decimal::FromParts(static_cast<uint32_t>(mant >> 64), static_cast<uint64_t>(mant), negative, scale);
}

// Drops `drop` digits from `mant` with the given rounding; returns the new mantissa.
enum class RoundMode { HalfEven, HalfAway, Truncate, Floor, Ceiling };

U128 DropDigits(U128 mant, int drop, RoundMode mode, bool negative)
{
    if (drop <= 0) return mant;
    // A 96-bit mantissa has at most 29 digits, so what remains here is below 0.1 of a unit. The
    // nearest and truncating modes give 0, and just the directed modes can give 1.
    if (drop > 29)
        return 0 +
               ((mode == RoundMode::Floor && negative && mant != 0) || (mode == RoundMode::Ceiling && !negative && mant != 0)
                    ? 1
                    : 0);
    U128 div = Pow10U128(drop);
    U128 q = mant / div;
    U128 r = mant % div;
    // An exact result is the same in every mode, so Floor and Ceiling do not move whole values.
    if (r == 0) return q;
    bool up = false;
    switch (mode) {
    case RoundMode::HalfEven: {
        // Powers of ten from 10 up are even, so half is exact. 2.5 has q = 2 and r = 5, a tie with
        // q even, and stays 2; 3.5 goes to 4.
        U128 half = div / 2;
        up = r > half || (r == half && (q & 1u) != 0);
        break;
    }
    case RoundMode::HalfAway: up = r >= div / 2; break;
    case RoundMode::Truncate: up = false; break;
    // q is a magnitude, so rounding down means a larger q for negatives: -1.2 has q = 1 and
    // becomes -2. Ceiling is the mirror image.
    case RoundMode::Floor: up = negative; break;
    case RoundMode::Ceiling: up = !negative; break;
    }
    return up ? q + 1 : q;
}

Decimal RoundTo(const Decimal& d, int decimals, RoundMode mode)
{
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxScale) decimals = kMaxScale;
    // Values that are short enough are returned as they are, not padded: 1.5 rounded to 3 decimals
    // keeps one decimal. Rounded values do get the asked scale, so 1.999 to 2 decimals is 2.00.
    if (d.Scale() <= decimals) return d;
    U128 q = DropDigits(Mantissa(d), d.Scale() - decimals, mode, d.IsNegative());
    return Make(q, d.IsNegative(), decimals);
}

// Adds or subtracts magnitudes; `negB` is the effective sign of b (already flipped for subtraction).
DecimalStatus AddSigned(const Decimal& a, const Decimal& b, bool negB, Decimal& out)
{
    bool negA = a.IsNegative();
    int sa = a.Scale(), sb = b.Scale();
    int scale = sa > sb ? sa : sb;
    U128 ma = Mantissa(a), mb = Mantissa(b);
    int diff = sa > sb ? sa - sb : sb - sa;

    if (diff <= 9) {
        // Fast path: a 96-bit mantissa times 10^9 still fits in 128 bits.
        if (sa < sb) ma *= kPow10U64[diff];
        else if (sb < sa) mb *= kPow10U64[diff];
        U128 r;
        bool neg = negA;
        if (negA == negB) {
            r = ma + mb;
        } else if (ma >= mb) {
            // Equal magnitudes of opposite sign also come here, so the zero they give takes the
            // sign of a.
            r = ma - mb;
        } else {
            r = mb - ma;
            // The larger magnitude decides the sign: 1.0 - 2.5 compares 10 with 25 and gives 15
            // with the sign of the second operand, -1.5.
            neg = !negA;
        }
        if (r <= kMax96) {
            // The larger scale is kept, trailing zeros included: 1.50 + 2.5 is 150 + 250 = 400 at
            // scale 2, which is 4.00.
            out = Make(r, neg, scale);
            return DecimalStatus::Ok;
        }
        U128 mant;
        int outScale;
        if (!RoundToFit(Wide::From(r), scale, 0, Frac::Zero, mant, outScale)) return DecimalStatus::Overflow;
        out = Make(mant, neg, outScale);
        return DecimalStatus::Ok;
    }

    // With scales 10 to 28 apart, the scaled mantissa can need about 190 bits, so the same steps
    // are repeated in Wide.
    Wide wa = Wide::From(ma), wb = Wide::From(mb);
    if (sa < sb) wa.MulPow10(diff);
    else wb.MulPow10(diff);
    bool neg = negA;
    Wide r;
    if (negA == negB) {
        r = wa;
        r.Add(wb);
    } else if (CompareWide(wa, wb) >= 0) {
        r = wa;
        r.Sub(wb);
    } else {
        r = wb;
        r.Sub(wa);
        neg = !negA;
    }
    U128 mant;
    int outScale;
    if (!RoundToFit(r, scale, 0, Frac::Zero, mant, outScale)) return DecimalStatus::Overflow;
    out = Make(mant, neg, outScale);
    return DecimalStatus::Ok;
}

// Removes trailing fraction zeros, never below scale `floorScale`.
Decimal StripZeros(U128 mant, bool negative, int scale, int floorScale)
{
    // 1500 at scale 3 becomes 15 at scale 1. Zero is divisible by ten without end, so it is left
    // out of the loop and set to floorScale directly.
    while (scale > floorScale && mant != 0 && mant % 10 == 0) {
        mant /= 10;
        --scale;
    }
    if (mant == 0 && scale > floorScale) scale = floorScale;
    return Make(mant, negative, scale);
}

}  // namespace

bool Decimal::TryFromBits(uint32_t flags, uint32_t hi, uint32_t mid, uint32_t lo, Decimal& out)
{
    // Bits outside the sign and the scale byte are refused, as is a scale above kMaxScale. The
    // other three words may hold anything, since every 96-bit mantissa is valid.
    if ((flags & ~(kSignMask | 0x00FF0000u)) != 0) return false;
    int scale = static_cast<int>((flags >> kScaleShift) & 0xFFu);
    if (scale > kMaxScale) return false;
    out = FromParts(hi, (uint64_t(mid) << 32) | lo, (flags & kSignMask) != 0, scale);
    return true;
}

Decimal Decimal::FromBits(uint32_t flags, uint32_t hi, uint32_t mid, uint32_t lo)
{
    Decimal d;
    // Rejected bits give the default value, which the caller cannot tell from a stored one; use
    // TryFromBits where that matters.
    return TryFromBits(flags, hi, mid, lo, d) ? d : Decimal{};
}

std::string Decimal::BitsText() const
{
    // Four groups of 8 hex digits, three colons and the terminator take 36 characters. The words
    // are in the order FromBits takes them.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x:%08x:%08x:%08x", mFlags, mHi, Mid(), Lo());
    return buf;
}

DecimalStatus Decimal::Add(const Decimal& a, const Decimal& b, Decimal& out)
{
    return AddSigned(a, b, b.IsNegative(), out);
}

DecimalStatus Decimal::Subtract(const Decimal& a, const Decimal& b, Decimal& out)
{
    // Subtraction is addition with the sign of b flipped; b itself is not copied or changed.
    return AddSigned(a, b, !b.IsNegative(), out);
}

DecimalStatus Decimal::Multiply(const Decimal& a, const Decimal& b, Decimal& out)
{
    bool neg = a.IsNegative() != b.IsNegative();
    int scale = a.Scale() + b.Scale();
    // Two products are a plain zero (scale 0, no sign) without rounding: 32-bit mantissas whose
    // scales add past 28 + 19 (the product is below half of 1e-28), and a zero product when either
    // mantissa is wider than 32 bits.
    const bool narrow = a.mHi == 0 && b.mHi == 0 && (a.mLo64 >> 32) == 0 && (b.mLo64 >> 32) == 0;
    if ((narrow && scale > kMaxScale + 19) || (!narrow && (a.IsZero() || b.IsZero()))) {
        out = Decimal();
        return DecimalStatus::Ok;
    }
    if (a.mHi == 0 && b.mHi == 0) {
        U128 p = U128(a.mLo64) * b.mLo64;
        // The scales simply add up and zeros stay: 1.20 * 0.5 is 120 * 5 = 600 at scale 3, or
        // 0.600. A zero product of two narrow mantissas also keeps its scale here.
        if (p <= kMax96 && scale <= kMaxScale) {
            out = Make(p, neg, scale);
            return DecimalStatus::Ok;
        }
        U128 mant;
        int outScale;
        if (!RoundToFit(Wide::From(p), scale, 0, Frac::Zero, mant, outScale)) return DecimalStatus::Overflow;
        out = Make(mant, neg, outScale);
        return DecimalStatus::Ok;
    }
    // Two 96-bit mantissas give up to 192 bits, too many for U128.
    Wide p = MulU128(Mantissa(a), Mantissa(b));
    U128 mant;
    int outScale;
    if (!RoundToFit(p, scale, 0, Frac::Zero, mant, outScale)) return DecimalStatus::Overflow;
    out = Make(mant, neg, outScale);
    return DecimalStatus::Ok;
}

DecimalStatus Decimal::Divide(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (b.IsZero()) return DecimalStatus::DivideByZero;
    bool neg = a.IsNegative() != b.IsNegative();
    int s0 = a.Scale() - b.Scale();
    U128 ma = Mantissa(a), mb = Mantissa(b);
    if (ma == 0) {
        out = Make(0, neg, s0 > 0 ? s0 : 0);
        return DecimalStatus::Ok;
    }
    U128 q0 = ma / mb;
    U128 r0 = ma % mb;
    if (r0 == 0) {
        // Exact at the natural scale: keep it (150.0 / 1 = 150.0), or scale up to 0.
        if (s0 >= 0) {
            out = Make(q0, neg, s0);
            return DecimalStatus::Ok;
        }
        // A negative scale is not allowed, so the missing zeros are multiplied in: 6 / 0.2 has q0
        // = 3 and s0 = -1 and becomes 30. There are no decimals to give up, so a mantissa that is
        // too wide is an overflow.
        Wide w = Wide::From(q0);
        w.MulPow10(-s0);
        if (!w.Fits96()) return DecimalStatus::Overflow;
        out = Make(w.Low128(), neg, 0);
        return DecimalStatus::Ok;
    }
    // Inexact: the quotient at scale 28, then as many digits dropped as needed to fit 96 bits,
    // rounded half to even; trailing zeros of the rounded result are removed.
    Wide n = Wide::From(ma);
    // After this step the whole quotient has scale 28. Quotients that end also come this way if
    // the mantissas do not divide evenly: 1 / 4 gives 25 followed by 26 zeros, which StripZeros
    // turns into 0.25.
    n.MulPow10(kMaxScale - s0);
    Wide q, r;
    DivModWide(n, Wide::From(mb), q, r);
    Frac lower = Frac::Zero;
    if (!r.IsZero()) {
        // Comparing twice the remainder with the divisor finds its side of one half exactly;
        // halving an odd divisor would lose a bit. RoundToFit needs this to recognise real ties.
        Wide twice = r;
        twice.ShiftLeft1();
        int c = CompareWide(twice, Wide::From(mb));
        lower = c < 0 ? Frac::BelowHalf : (c == 0 ? Frac::Half : Frac::AboveHalf);
    }
    U128 mant;
    int outScale;
    if (!RoundToFit(q, kMaxScale, 0, lower, mant, outScale)) return DecimalStatus::Overflow;
    out = StripZeros(mant, neg, outScale, 0);
    return DecimalStatus::Ok;
}

DecimalStatus Decimal::Remainder(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (b.IsZero()) return DecimalStatus::DivideByZero;
    if (a.IsZero()) {
        out = a;
        return DecimalStatus::Ok;
    }
    int sa = a.Scale(), sb = b.Scale();
    int scale = sa > sb ? sa : sb;
    Wide wa = Wide::From(Mantissa(a)), wb = Wide::From(Mantissa(b));
    // At a common scale the remainder is that of two whole numbers: 5.5 % 2 becomes 55 % 20 = 15
    // at scale 1, or 1.5.
    if (sa < sb) wa.MulPow10(sb - sa);
    else wb.MulPow10(sa - sb);
    int c = CompareWide(wa, wb);
    if (c < 0) {
        out = a;  // |a| < |b|: a itself, with its own scale
        return DecimalStatus::Ok;
    }
    Wide q, r;
    DivModWide(wa, wb, q, r);
    U128 mant;
    int outScale;
    // One aligned operand is still its own 96-bit mantissa and the remainder exceeds neither, so
    // it fits and nothing is rounded.
    if (!RoundToFit(r, scale, 0, Frac::Zero, mant, outScale)) return DecimalStatus::Overflow;
    // The sign follows the dividend and the sign of b plays no part: -5.5 % 2 is -1.5.
    out = Make(mant, a.IsNegative(), outScale);
    return DecimalStatus::Ok;
}

bool Decimal::TryAdd(const Decimal& a, const Decimal& b, Decimal& out)
{
    return Add(a, b, out) == DecimalStatus::Ok;
}
bool Decimal::TryRemainder(const Decimal& a, const Decimal& b, Decimal& out)
{
    return Remainder(a, b, out) == DecimalStatus::Ok;
}

Decimal Decimal::SaturatingAdd(const Decimal& a, const Decimal& b)
{
    Decimal r;
    if (Add(a, b, r) == DecimalStatus::Ok) return r;
    return a.IsNegative() ? MinValue : MaxValue;  // overflow only happens when both point the same way
}

Decimal Decimal::SaturatingSubtract(const Decimal& a, const Decimal& b)
{
    Decimal r;
    if (Subtract(a, b, r) == DecimalStatus::Ok) return r;
    // Subtract can overflow only when the signs differ, and then the result lies on the side of a.
    return a.IsNegative() ? MinValue : MaxValue;
}

Decimal Decimal::SaturatingMultiply(const Decimal& a, const Decimal& b)
{
    Decimal r;
    if (Multiply(a, b, r) == DecimalStatus::Ok) return r;
    return a.IsNegative() != b.IsNegative() ? MinValue : MaxValue;
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    Decimal r;
    DecimalStatus s = Decimal::Divide(a, b, r);
    if (s == DecimalStatus::Ok) return r;
    // Dividing by zero yields zero here instead of failing; call Decimal::Divide to notice it.
    if (s == DecimalStatus::DivideByZero) return Decimal::Zero;
    return a.IsNegative() != b.IsNegative() ? Decimal::MinValue : Decimal::MaxValue;
}

Decimal operator%(const Decimal& a, const Decimal& b)
{
    Decimal r;
    return Decimal::Remainder(a, b, r) == DecimalStatus::Ok ? r : Decimal::Zero;
}

int Decimal::Compare(const Decimal& a, const Decimal& b)
{
    // Signs are taken from the value, so a zero with its sign bit set equals a plain zero.
    int signA = a.IsZero() ? 0 : (a.IsNegative() ? -1 : 1);
    int signB = b.IsZero() ? 0 : (b.IsNegative() ? -1 : 1);
    if (signA != signB) return signA < signB ? -1 : 1;
    if (signA == 0) return 0;
    int sa = a.Scale(), sb = b.Scale();
    int mag;
    if (sa == sb) {
        U128 ma = Mantissa(a), mb = Mantissa(b);
        mag = ma == mb ? 0 : (ma < mb ? -1 : 1);
    } else {
        Wide wa = Wide::From(Mantissa(a)), wb = Wide::From(Mantissa(b));
        // Raising the smaller scale is exact, so 1.0 and 1.00 compare as 100 and 100, equal.
        if (sa < sb) wa.MulPow10(sb - sa);
        else wb.MulPow10(sa - sb);
        mag = CompareWide(wa, wb);
    }
    // Of two negatives the one with the larger magnitude is the smaller.
    return signA < 0 ? -mag : mag;
}

bool Decimal::IdenticalValueAndScale(const Decimal& a, const Decimal& b)
{
    // Stricter than Compare about trailing zeros: 1.0 and 1.00 are equal there but not here. The
    // sign of a zero is still ignored.
    return a.Scale() == b.Scale() && Compare(a, b) == 0;
}

Decimal Decimal::Negate(const Decimal& d)
{
    Decimal r = d;
    r.mFlags ^= kSignMask;
    return r;
}

Decimal Decimal::Abs(const Decimal& d)
{
    Decimal r = d;
    r.mFlags &= ~kSignMask;
    return r;
}

Decimal Decimal::Floor(const Decimal& d)
{
    return RoundTo(d, 0, RoundMode::Floor);
}
Decimal Decimal::Ceiling(const Decimal& d)
{
    return RoundTo(d, 0, RoundMode::Ceiling);
}
Decimal Decimal::Truncate(const Decimal& d)
{
    return RoundTo(d, 0, RoundMode::Truncate);
}
Decimal Decimal::Round(const Decimal& d)
{
    return RoundTo(d, 0, RoundMode::HalfEven);
}
Decimal Decimal::Round(const Decimal& d, int decimals)
{
    return RoundTo(d, decimals, RoundMode::HalfEven);
}
Decimal Decimal::RoundAwayFromZero(const Decimal& d)
{
    return RoundTo(d, 0, RoundMode::HalfAway);
}
Decimal Decimal::RoundAwayFromZero(const Decimal& d, int decimals)
{
    return RoundTo(d, decimals, RoundMode::HalfAway);
}

Decimal Decimal::Normalize(const Decimal& d)
{
    // Stops at scale 0, so 1.500 becomes 1.5 but 100 stays 100.
    return StripZeros(Mantissa(d), d.IsNegative(), d.Scale(), 0);
}

// Changes the number of decimals without ever rounding. 1.50 can go to one decimal, 1.55 cannot;
// raising the scale fails when the longer mantissa no longer fits 96 bits.
bool Decimal::TryRescale(const Decimal& d, int scale, Decimal& out)
{
    if (scale < 0 || scale > kMaxScale) return false;
    int cur = d.Scale();
    U128 m = Mantissa(d);
    if (scale >= cur) {
        Wide w = Wide::From(m);
        w.MulPow10(scale - cur);
        if (!w.Fits96()) return false;
        out = Make(w.Low128(), d.IsNegative(), scale);
        return true;
    }
    U128 div = Pow10U128(cur - scale);
    if (m % div != 0) return false;
    out = Make(m / div, d.IsNegative(), scale);
    return true;
}

size_t Decimal::Hash() const
{
    // Values that Compare as equal must hash alike, so 1.0 and 1.00 are first brought to one form.
    // Normalize passes on the sign of a zero, hence the single constant for every zero.
    Decimal n = Normalize(*this);
    if (n.IsZero()) return 0x9e3779b97f4a7c15ull;
    uint64_t h = n.mLo64 * 0x9e3779b97f4a7c15ull;
    h ^= (uint64_t(n.mHi) << 32 | uint64_t(n.Scale()) << 1 | (n.IsNegative() ? 1u : 0u)) + 0x7f4a7c159e3779b9ull + (h << 6) +
         (h >> 2);
    return static_cast<size_t>(h ^ (h >> 31));
}

}  // namespace engine
