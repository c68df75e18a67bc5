#include <bit>
#include <cstring>
#include <limits>

#include "engine/data/Decimal.h"
#include "engine/data/DecimalWide.h"

// Conversions to and from binary floating point and integers, and the text forms.

namespace engine {

using namespace decimal_detail;

namespace {

// Powers of ten as the nearest doubles: the conversions scale by them in double arithmetic, and
// that (inexact) scaling decides their digits.
constexpr double kDoublePow10[29] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                     1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

U128 Mantissa(const Decimal& d)
{
    return (U128(d.Hi()) << 64) | d.Lo64();
}

Decimal Make(U128 mant, bool negative, int scale)
{
    return Decimal::FromParts(static_cast<uint32_t>(mant >> 64), static_cast<uint64_t>(mant), negative, scale);
}

// Rounds a non-negative double below 2^63 to an integer, ties to even.
uint64_t RoundHalfEven(double v)
{
    uint64_t m = static_cast<uint64_t>(v);
    double rest = v - static_cast<double>(m);
    if (rest > 0.5 || (rest == 0.5 && (m & 1u) != 0)) ++m;
    return m;
}

// Shared body of the float and double conversions: `digits` significant digits (7 or 15),
// `exp` the binary exponent from the bits with the magnitude below 2^exp (biased exponent - 126 for
// a float, - 1022 for a double), at most `maxStrip` trailing zeros removed.
bool FromBinary(double input, int exp, int digits, int maxStrip, Decimal& out)
{
    out = Decimal{};
    if (exp < -94) return true;  // rounds to zero
    if (exp > 96) return false;
    bool negative = input < 0;
    double dbl = negative ? -input : input;

    // Scale to a `digits`-digit integer; log10(2) * 2^16 = 19728.3.
    int power = (digits - 1) - ((exp * 19728) >> 16);
    double limit = static_cast<double>(kPow10U64[digits]);
    if (power >= 0) {
        if (power > kMaxScale) power = kMaxScale;
        dbl *= kDoublePow10[power];
    } else {
        if (power != -1 || dbl >= limit) dbl /= kDoublePow10[-power];
        else power = 0;
    }
    if (dbl < limit / 10 && power < kMaxScale) {
        dbl *= 10;
        ++power;
    }
    uint64_t mant = RoundHalfEven(dbl);
    if (mant == 0) return true;

    if (power < 0) {
        U128 big = U128(mant) * Pow10U128(-power);
        if (big > kMax96) return false;  // e.g. 8e28: within the exponent limit but above MaxValue
        out = Make(big, negative, 0);
        return true;
    }
    int strip = power < maxStrip ? power : maxStrip;
    // Steps of 8, 4, 2 and 1 zeros, each tried once, never more than `strip` in total; so a few
    // zeros can stay.
    for (int step : {8, 4, 2, 1}) {
        if (step > strip) continue;
        uint64_t div = kPow10U64[step];
        if (mant % div == 0) {
            mant /= div;
            power -= step;
            strip -= step;
        }
    }
    out = Make(mant, negative, power);
    return true;
}

}  // namespace

Decimal::Decimal(float v) : Decimal(FromFloat(v)) {}
Decimal::Decimal(double v) : Decimal(FromDouble(v)) {}

bool Decimal::TryFromFloat(float f, Decimal& out)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    int exp = static_cast<int>((bits >> 23) & 0xFFu) - 126;
    Decimal r;
    if (!FromBinary(static_cast<double>(f), exp, 7, 6, r)) return false;
    out = r;
    return true;
}

bool Decimal::TryFromDouble(double d, Decimal& out)
{
    uint64_t bits = std::bit_cast<uint64_t>(d);
    int exp = static_cast<int>((bits >> 52) & 0x7FFu) - 1022;
    Decimal r;
    if (!FromBinary(d, exp, 15, 14, r)) return false;
    out = r;
    return true;
}

Decimal Decimal::FromFloat(float f)
{
    Decimal r;
    if (TryFromFloat(f, r)) return r;
    if (f != f) return Zero;
    return f < 0 ? MinValue : MaxValue;
}

Decimal Decimal::FromDouble(double d)
{
    Decimal r;
    if (TryFromDouble(d, r)) return r;
    if (d != d) return Zero;
    return d < 0 ? MinValue : MaxValue;
}

double Decimal::ToDouble() const
{
    double v = (static_cast<double>(mLo64) + static_cast<double>(mHi) * 18446744073709551616.0) / kDoublePow10[Scale()];
    return IsNegative() ? -v : v;
}

float Decimal::ToFloat() const
{
    return static_cast<float>(ToDouble());
}

namespace {

// Truncated magnitude and sign.
U128 TruncatedMagnitude(const Decimal& d)
{
    U128 m = Mantissa(d);
    int s = d.Scale();
    return s == 0 ? m : m / Pow10U128(s);
}

}  // namespace

bool Decimal::TryToInt64(int64_t& out) const
{
    U128 m = TruncatedMagnitude(*this);
    if (IsNegative()) {
        if (m > U128(uint64_t(1) << 63)) return false;
        out = static_cast<int64_t>(0 - static_cast<uint64_t>(m));
    } else {
        if (m > U128(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(m);
    }
    return true;
}

bool Decimal::TryToUInt64(uint64_t& out) const
{
    U128 m = TruncatedMagnitude(*this);
    if (m > U128(std::numeric_limits<uint64_t>::max())) return false;
    if (IsNegative() && m != 0) return false;
    out = static_cast<uint64_t>(m);
    return true;
}

bool Decimal::TryToInt32(int32_t& out) const
{
    int64_t v;
    if (!TryToInt64(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool Decimal::TryToUInt32(uint32_t& out) const
{
    uint64_t v;
    if (!TryToUInt64(v) || v > std::numeric_limits<uint32_t>::max()) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

int64_t Decimal::ToInt64() const
{
    int64_t v;
    if (TryToInt64(v)) return v;
    return IsNegative() ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

uint64_t Decimal::ToUInt64() const
{
    uint64_t v;
    if (TryToUInt64(v)) return v;
    return IsNegative() ? 0 : std::numeric_limits<uint64_t>::max();
}

int32_t Decimal::ToInt32() const
{
    int32_t v;
    if (TryToInt32(v)) return v;
    return IsNegative() ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

uint32_t Decimal::ToUInt32() const
{
    uint32_t v;
    if (TryToUInt32(v)) return v;
    return IsNegative() ? 0 : std::numeric_limits<uint32_t>::max();
}

namespace {

std::string U128Digits(U128 v)
{
    if (v == 0) return "0";
    char buf[48];
    int pos = 48;
    while (v != 0) {
        uint64_t chunk = static_cast<uint64_t>(v % kPow10U64[19]);
        v /= kPow10U64[19];
        for (int i = 0; i < 19 && (chunk != 0 || v != 0); ++i) {
            buf[--pos] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    return std::string(buf + pos, buf + 48);
}

// Writes digits with a point `scale` digits from the right, padding with leading zeros.
std::string PlaceDigits(const std::string& digits, int scale, bool minus)
{
    std::string out;
    out.reserve(digits.size() + 4);
    if (minus) out.push_back('-');
    int n = static_cast<int>(digits.size());
    if (scale == 0) {
        out += digits;
    } else if (n > scale) {
        out.append(digits, 0, n - scale);
        out.push_back('.');
        out.append(digits, n - scale, scale);
    } else {
        out += "0.";
        out.append(scale - n, '0');
        out += digits;
    }
    return out;
}

}  // namespace

std::string Decimal::DigitsText() const
{
    return U128Digits(Mantissa(*this));
}

std::string Decimal::ToString() const
{
    return PlaceDigits(DigitsText(), Scale(), IsNegative() && !IsZero());
}

std::string Decimal::ToFixedString(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxScale) decimals = kMaxScale;
    Decimal r = RoundAwayFromZero(*this, decimals);
    if (r.IsZero()) {
        std::string out(1, '0');  // no "-" on a value that rounds to zero
        if (decimals > 0) {
            out.push_back('.');
            out.append(static_cast<size_t>(decimals), '0');
        }
        return out;
    }
    std::string digits = r.DigitsText();
    digits.append(static_cast<size_t>(decimals - r.Scale()), '0');
    return PlaceDigits(digits, decimals, r.IsNegative());
}

}  // namespace engine
