#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Why a checked Decimal operation or parse failed.
enum class DecimalStatus { Ok, Overflow, DivideByZero, Format };

/// Which texts Decimal::ParseStyle accepts: plain numbers, floats, or either.
enum class DecimalParseStyle {
    Number,  ///< whitespace, leading/trailing sign, thousands separators ",", one "." ; no exponent
    Float,   ///< whitespace, leading sign, one ".", exponent; no thousands separators
    Any      ///< Number plus exponent
};

/// Exact base-10 number: sign, 96-bit unsigned mantissa, scale 0..28 (value = mantissa / 10^scale).
/// The scale is kept and visible in text (1.50 stays "1.50") but comparison is by value (1.0 == 1).
/// Checked forms (TryAdd...) report overflow and division by zero. The operators never fail:
/// on overflow they saturate to MaxValue/MinValue, and a division or remainder by zero gives Zero.
class Decimal {
public:
    /// Zero with scale 0.
    constexpr Decimal() = default;
    constexpr Decimal(int v) : Decimal(static_cast<long long>(v)) {}
    constexpr Decimal(unsigned v) : Decimal(static_cast<unsigned long long>(v)) {}
    constexpr Decimal(long v) : Decimal(static_cast<long long>(v)) {}
    constexpr Decimal(unsigned long v) : Decimal(static_cast<unsigned long long>(v)) {}
    constexpr Decimal(long long v)
        : mFlags(v < 0 ? kSignMask : 0u),
          mLo64(v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v))
    {
    }
    constexpr Decimal(unsigned long long v) : mLo64(v) {}
    /// Same as FromFloat / FromDouble (7 / 15 significant digits; NaN gives Zero, out of range saturates).
    explicit Decimal(float v);
    explicit Decimal(double v);

    static const Decimal Zero;
    static const Decimal One;
    static const Decimal MinusOne;
    static const Decimal MaxValue;  ///< 79228162514264337593543950335
    static const Decimal MinValue;  ///< -79228162514264337593543950335

    /// Builds from the raw bits (flags: sign in bit 31, scale in bits 16-23). False when the flags or scale are invalid.
    static bool TryFromBits(uint32_t flags, uint32_t hi, uint32_t mid, uint32_t lo, Decimal& out);
    /// Builds from the raw bits; invalid flags give Zero.
    static Decimal FromBits(uint32_t flags, uint32_t hi, uint32_t mid, uint32_t lo);
    /// Builds from mantissa parts, sign and scale (scale clamped to 0..28).
    static constexpr Decimal FromParts(uint32_t hi, uint64_t lo64, bool negative, int scale)
    {
        Decimal d;
        d.mHi = hi;
        d.mLo64 = lo64;
        int s = scale < 0 ? 0 : (scale > kMaxScale ? kMaxScale : scale);
        d.mFlags = (negative ? kSignMask : 0u) | (static_cast<uint32_t>(s) << kScaleShift);
        return d;
    }

    uint32_t Flags() const { return mFlags; }
    uint32_t Hi() const { return mHi; }
    uint32_t Mid() const { return static_cast<uint32_t>(mLo64 >> 32); }
    uint32_t Lo() const { return static_cast<uint32_t>(mLo64); }
    uint64_t Lo64() const { return mLo64; }
    /// Number of fraction digits, 0..28.
    int Scale() const { return static_cast<int>((mFlags >> kScaleShift) & 0xFFu); }
    /// True when the sign bit is set (also for a negative zero).
    bool IsNegative() const { return (mFlags & kSignMask) != 0; }
    bool IsZero() const { return mHi == 0 && mLo64 == 0; }
    /// Bits as "flags:hi:mid:lo" in 8-digit lower-case hex (test output).
    std::string BitsText() const;

    // Checked arithmetic: false (out untouched) on overflow beyond 2^96-1 or division by zero.
    // Scale of a result: add/sub/rem use the larger scale, mul adds the scales; when an exact
    // result does not fit, the scale is reduced with round-half-even.
    static bool TryAdd(const Decimal& a, const Decimal& b, Decimal& out);
    /// a - b * Truncate(a / b), exact; sign of a.
    static bool TryRemainder(const Decimal& a, const Decimal& b, Decimal& out);
    /// Same operations with the reason of a failure.
    static DecimalStatus Add(const Decimal& a, const Decimal& b, Decimal& out);
    static DecimalStatus Subtract(const Decimal& a, const Decimal& b, Decimal& out);
    static DecimalStatus Multiply(const Decimal& a, const Decimal& b, Decimal& out);
    static DecimalStatus Divide(const Decimal& a, const Decimal& b, Decimal& out);
    static DecimalStatus Remainder(const Decimal& a, const Decimal& b, Decimal& out);
    /// Add / multiply clamped to MinValue..MaxValue on overflow.
    static Decimal SaturatingAdd(const Decimal& a, const Decimal& b);
    static Decimal SaturatingSubtract(const Decimal& a, const Decimal& b);
    static Decimal SaturatingMultiply(const Decimal& a, const Decimal& b);

    /// -1, 0, 1 by value (scale and the sign of zero ignored).
    static int Compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        int c = Compare(a, b);
        return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
    /// Same value and same scale (1.0 and 1 differ here); the sign of zero is ignored.
    static bool IdenticalValueAndScale(const Decimal& a, const Decimal& b);

    // Operators saturate on overflow; x / 0 and x % 0 give Zero (use the Try forms to see failures).
    friend Decimal operator+(const Decimal& a, const Decimal& b) { return SaturatingAdd(a, b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return SaturatingSubtract(a, b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return SaturatingMultiply(a, b); }
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    friend Decimal operator%(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return Negate(*this); }
    Decimal operator+() const { return *this; }
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }
    Decimal& operator%=(const Decimal& b) { return *this = *this % b; }

    // Rounding. Results of Floor/Ceiling/Truncate/Round have scale 0; the sign of a zero result is kept.
    static Decimal Negate(const Decimal& d);
    static Decimal Abs(const Decimal& d);
    static Decimal Floor(const Decimal& d);
    static Decimal Ceiling(const Decimal& d);
    static Decimal Truncate(const Decimal& d);
    /// Nearest integer, ties to even (banker's).
    static Decimal Round(const Decimal& d);
    /// To `decimals` fraction digits (0..28), ties to even; a smaller scale is left as it is.
    static Decimal Round(const Decimal& d, int decimals);
    /// Nearest integer, ties away from zero.
    static Decimal RoundAwayFromZero(const Decimal& d);
    /// To `decimals` fraction digits (0..28), ties away from zero; a smaller scale is left as it is.
    static Decimal RoundAwayFromZero(const Decimal& d, int decimals);
    /// Same value with trailing fraction zeros removed (1.500 -> 1.5).
    static Decimal Normalize(const Decimal& d);
    /// Same value written with exactly `scale` digits when that is exact and fits (1.5 -> 1.500); else false.
    static bool TryRescale(const Decimal& d, int scale, Decimal& out);

    // Conversions from binary floating point: a float is first cut to 7 significant digits, a
    // double to 15 (half even); then trailing zeros go in steps of 8, 4, 2 and 1, at most 6 of them
    // for a float and 14 for a double (1e-8f gives 0.000000010).
    /// False for NaN, infinities and magnitudes beyond MaxValue.
    static bool TryFromFloat(float f, Decimal& out);
    static bool TryFromDouble(double d, Decimal& out);
    /// NaN gives Zero; out-of-range values saturate to MaxValue/MinValue.
    static Decimal FromFloat(float f);
    static Decimal FromDouble(double d);

    /// (lo64 + hi * 2^64) / 10^scale evaluated in double, so not always correctly rounded:
    /// 0.3333333333333333333333333333 (28 threes) gives 0.33333333333333337.
    double ToDouble() const;
    /// (float)ToDouble().
    float ToFloat() const;
    // Integer conversions truncate toward zero. The plain forms clamp to the type's range;
    // the Try forms return false when the truncated value does not fit.
    int32_t ToInt32() const;
    uint32_t ToUInt32() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    bool TryToInt32(int32_t& out) const;
    bool TryToUInt32(uint32_t& out) const;
    bool TryToInt64(int64_t& out) const;
    bool TryToUInt64(uint64_t& out) const;
    explicit operator double() const { return ToDouble(); }
    explicit operator float() const { return ToFloat(); }

    /// Invariant text with the scale kept: "150.0", "0.05", "-1.5"; a negative zero prints without "-".
    std::string ToString() const;
    /// Mantissa digits only, no sign and no point ("1.50" -> "150", zero -> "0").
    std::string DigitsText() const;
    /// Rounded half away from zero to `decimals` (0..28) fraction digits and written with exactly that
    /// many ("F2"-style, no grouping): 0.125 -> "0.13", 150.0 -> "150.00", -0.001 -> "0.00".
    std::string ToFixedString(int decimals) const;

    /// Exact parse of the text form used in save files and JSON numbers: optional sign, digits,
    /// optional "." fraction, optional exponent (e/E). No whitespace. Digits past the 28th fraction
    /// digit (or past what 96 bits hold) are rounded half to even; the scale is the number of fraction
    /// digits written (minus the exponent), so "1.50" has scale 2 and "-0.0" keeps its sign.
    static bool TryParse(std::string_view text, Decimal& out);
    static DecimalStatus Parse(std::string_view text, Decimal& out);
    /// Parse with one of the looser styles (whitespace, thousands separators, exponents; see
    /// DecimalParseStyle).
    static DecimalStatus ParseStyle(std::string_view text, DecimalParseStyle style, Decimal& out);
    /// Parse of the JSON/save form; bad or overflowing text gives `fallback`.
    static Decimal ParseOr(std::string_view text, const Decimal& fallback);

    /// Hash equal for equal values (1.0 and 1 hash the same).
    size_t Hash() const;

private:
    static constexpr uint32_t kSignMask = 0x80000000u;
    static constexpr int kScaleShift = 16;
    static constexpr int kMaxScale = 28;

    uint32_t mFlags = 0;
    uint32_t mHi = 0;
    uint64_t mLo64 = 0;  // mid:lo
};

inline constexpr Decimal Decimal::Zero{};
inline constexpr Decimal Decimal::One{1};
inline constexpr Decimal Decimal::MinusOne{-1};
inline constexpr Decimal Decimal::MaxValue = Decimal::FromParts(0xFFFFFFFFu, ~0ull, false, 0);
inline constexpr Decimal Decimal::MinValue = Decimal::FromParts(0xFFFFFFFFu, ~0ull, true, 0);

}  // namespace engine

template <>
struct std::hash<engine::Decimal> {
    size_t operator()(const engine::Decimal& d) const noexcept { return d.Hash(); }
};
