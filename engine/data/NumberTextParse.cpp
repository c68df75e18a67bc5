/*
 * Converts decimal digits to a double using 64-bit integer arithmetic. Up to 18 leading digits
 * become an integer, which is shifted to the top bit, multiplied by at most two table powers of
 * ten, rounded to 53 bits and packed into the double's bit layout. Both public functions end in
 * DigitsToDouble, but the text reader strips trailing zeros first and the buffer reader keeps
 * them. The multiplications drop low bits, so the last bit of a result can differ from exact
 * rounding.
 */
#include "engine/data/NumberTextParse.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace engine {

namespace {

// Mantissas of 10^1..10^15 and of 10^-1..10^-15, normalised to the top bit, and the binary
// exponents shared by both halves (the negative side uses 1 - exponent).
constexpr uint64_t kPower10[30] = {
    0xa000000000000000, 0xc800000000000000, 0xfa00000000000000, 0x9c40000000000000, 0xc350000000000000, 0xf424000000000000,
    0x9896800000000000, 0xbebc200000000000, 0xee6b280000000000, 0x9502f90000000000, 0xba43b74000000000, 0xe8d4a51000000000,
    0x9184e72a00000000, 0xb5e620f480000000, 0xe35fa931a0000000, 0xcccccccccccccccd, 0xa3d70a3d70a3d70b, 0x83126e978d4fdf3c,
    0xd1b71758e219652e, 0xa7c5ac471b478425, 0x8637bd05af6c69b7, 0xd6bf94d5e57a42be, 0xabcc77118461ceff, 0x89705f4136b4a599,
    0xdbe6fecebdedd5c2, 0xafebff0bcb24ab02, 0x8cbccc096f5088cf, 0xe12e13424bb40e18, 0xb424dc35095cd813, 0x901d7cf73ab0acdc,
};
// A number is mantissa / 2^64 x 2^exponent: 10 is 0.625 x 2^4, and 0.1 is 0.8 x 2^-3, where -3 is
// 1 - 4.
constexpr int kExp10[15] = {4, 7, 10, 14, 17, 20, 24, 27, 30, 34, 37, 40, 44, 47, 50};

// The same for 10^16, 10^32, ... 10^336 and their inverses.
constexpr uint64_t kPower10By16[42] = {
    0x8e1bc9bf04000000, 0x9dc5ada82b70b59e, 0xaf298d050e4395d7, 0xc2781f49ffcfa6d5, 0xd7e77a8f87daf7fc, 0xefb3ab16c59b14a3,
    0x850fadc09923329e, 0x93ba47c980e98ce0, 0xa402b9c5a8d3a6e7, 0xb616a12b7fe617aa, 0xca28a291859bbf93, 0xe070f78d3927556b,
    0xf92e0c3537826146, 0x8a5296ffe33cc930, 0x9991a6f3d6bf1766, 0xaa7eebfb9df9de8e, 0xbd49d14aa79dbc82, 0xd226fc195c6a2f8c,
    0xe950df20247c83fd, 0x81842f29f2cce376, 0x8fcac257558ee4e6, 0xe69594bec44de15b, 0xcfb11ead453994ba, 0xbb127c53b17ec159,
    0xa87fea27a539e9a5, 0x97c560ba6b0919a6, 0x88b402f7fd75539b, 0xf64335bcf065d37d, 0xddd0467c64bce4a1, 0xc7caba6e7c5382c9,
    0xb3f4e093db73a093, 0xa21727db38cb0030, 0x91ff83775423cc06, 0x8380dea93da4bc60, 0xece53cec4a314ebe, 0xd5605fcdcf32e1d7,
    0xc0314325637a193a, 0xad1c8eab5ee43b67, 0x9becce62836ac577, 0x8c71dcd9ba0b4926, 0xfd00b897478238d1, 0xe3e27a444d8d98b8,
};
constexpr int kExp10By16[21] = {54,  107, 160, 213, 266, 319, 373, 426,  479,  532, 585,
                                638, 691, 745, 798, 851, 904, 957, 1010, 1064, 1117};

uint64_t Mul32x32(uint32_t a, uint32_t b)
{
    // One factor is widened first; otherwise the product would wrap at 32 bits.
    return static_cast<uint64_t>(a) * b;
}

// 64 x 64 -> top 64 bits, dropping the low x low product; renormalises the top bit.
uint64_t Mul64Lossy(uint64_t a, uint64_t b, int& exp)
{
    uint64_t val = Mul32x32(static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b >> 32)) +
                   (Mul32x32(static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b)) >> 32) +
                   (Mul32x32(static_cast<uint32_t>(a), static_cast<uint32_t>(b >> 32)) >> 32);
    // Both factors have their top bit set, so the product is at least 2^62 and one shift is always
    // enough.
    if ((val & 0x8000000000000000ull) == 0) {
        val <<= 1;
        exp -= 1;
    }
    return val;
}

// Nine digits at most, as 999999999 still fits in 32 bits.
uint32_t DigitsToInt(const char* p, int count)
{
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v * 10 + static_cast<uint32_t>(p[i] - '0');
    return v;
}

// digits: significant digits without leading zeros; value = 0.digits x 10^scale. Trailing zeros
// are not stripped: they count in the (inexact) scaling and can change the result.
double DigitsToDouble(const std::string& digits, int scale)
{
    // The first digit must not be zero: the normalising shifts below need a value other than 0.
    const int total = static_cast<int>(digits.size());
    if (total == 0) return 0.0;
    int remaining = total;
    int count = remaining < 9 ? remaining : 9;
    remaining -= count;
    uint64_t val = DigitsToInt(digits.data(), count);
    if (remaining > 0) {
        count = remaining < 9 ? remaining : 9;
        remaining -= count;
        // Shifting the normalised mantissa back down gives the whole power of ten, for one digit
        // 0xa000000000000000 >> 60 = 10.
        const uint32_t mult = static_cast<uint32_t>(kPower10[count - 1] >> (64 - kExp10[count - 1]));
        // Two groups of nine digits stay below 10^18, so 64 bits hold them; digits after the 18th
        // are ignored.
        val = Mul32x32(static_cast<uint32_t>(val), mult) + DigitsToInt(digits.data() + 9, count);
    }
    // The digits are now a whole number, so the scale drops by the digits used: "125" with scale 1
    // is 125 x 10^-2. "1250" would be 1250 x 10^-3, which uses another table entry and may round
    // differently.
    scale -= total - remaining;
    const int absScale = scale < 0 ? -scale : scale;
    // The tables reach 336 + 15 = 351 powers of ten. Beyond that the result is infinity or zero,
    // and the table lookups stay in range.
    if (absScale >= 22 * 16) {
        uint64_t bits = scale > 0 ? 0x7FF0000000000000ull : 0;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    int exp = 64;
    // Moves the highest set bit to bit 63 by halving steps, lowering exp to match: a value of 1 is
    // shifted 63 times and ends with exp 1, which is 0.5 x 2^1.
    if ((val & 0xFFFFFFFF00000000ull) == 0) val <<= 32, exp -= 32;
    if ((val & 0xFFFF000000000000ull) == 0) val <<= 16, exp -= 16;
    if ((val & 0xFF00000000000000ull) == 0) val <<= 8, exp -= 8;
    if ((val & 0xF000000000000000ull) == 0) val <<= 4, exp -= 4;
    if ((val & 0xC000000000000000ull) == 0) val <<= 2, exp -= 2;
    if ((val & 0x8000000000000000ull) == 0) val <<= 1, exp -= 1;

    // The low four bits of the scale choose 10^1 to 10^15 and the rest choose multiples of 16: a
    // scale of 19 uses 10^3 and then 10^16.
    int index = absScale & 15;
    if (index) {
        const int multExp = kExp10[index - 1];
        exp += scale < 0 ? (-multExp + 1) : multExp;
        val = Mul64Lossy(val, kPower10[index + (scale < 0 ? 15 : 0) - 1], exp);
    }
    index = absScale >> 4;
    if (index) {
        const int multExp = kExp10By16[index - 1];
        exp += scale < 0 ? (-multExp + 1) : multExp;
        val = Mul64Lossy(val, kPower10By16[index + (scale < 0 ? 21 : 0) - 1], exp);
    }
    // Bits 0 to 10 will be dropped and bit 10 is half a unit. The sum carries into bit 11 if any
    // lower bit is set, or on an exact half if bit 11 is odd.
    if (static_cast<uint32_t>(val) & (1u << 10)) {
        // Round to even on bit 10.
        uint64_t tmp = val + ((1u << 10) - 1) + ((static_cast<uint32_t>(val) >> 11) & 1);
        // A wrapped sum means that the mantissa was all ones, so the carry becomes the new top bit
        // and the exponent rises.
        if (tmp < val) {
            tmp = (tmp >> 1) | 0x8000000000000000ull;
            exp += 1;
        }
        val = tmp;
    }
    // The mantissa lies in [0.5, 1), hence a bias one below the usual 1023: 1.0 has exp 1 and gets
    // 0x3FF.
    exp += 0x3FE;
    uint64_t bits;
    // Too small for a normal double, so the mantissa is shifted further right. At exp -52 that
    // shift would be 64, which C++ leaves undefined, so it is handled by comparison.
    if (exp <= 0) {
        if (exp == -52 && val >= 0x8000000000000058ull) {
            bits = 1;
        } else if (exp <= -52) {
            bits = 0;
        } else {
            bits = val >> (-exp + 11 + 1);
        }
    } else if (exp >= 0x7FF) {
        bits = 0x7FF0000000000000ull;
    } else {
        // The mask removes the leading one, which the double format implies.
        bits = (static_cast<uint64_t>(exp) << 52) + ((val >> 11) & 0x000FFFFFFFFFFFFFull);
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

double DigitBufferToDoubleScaled64(const std::string& digits, int scale)
{
    return DigitsToDouble(digits, scale);
}

double ParseDoubleScaled64(std::string_view text)
{
    // "NaN" reads as the quiet NaN with the sign bit set (bits fff8000000000000).
    if (text == "NaN") return -std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits;
    int scale = 0;
    bool point = false, nonZero = false;
    // Length up to the last nonzero digit, used to cut trailing zeros after the loop.
    size_t digEnd = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (c != '0' || nonZero) {
                // Digits past the 50th are not stored, but those before the point still raise the
                // scale.
                if (digits.size() < 50) {
                    digits += c;
                    if (c != '0') digEnd = digits.size();
                }
                if (!point) ++scale;
                nonZero = true;
            } else if (point) {
                // Zeros behind the point lower the scale: "0.05" becomes "5" with scale -1.
                --scale;
            }
        } else {
            // Reading ends at the first other character, so "12abc" gives 12.
            break;
        }
    }
    digits.resize(digEnd);
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) expNegative = text[i++] == '-';
        int e = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Stops growing once past 100000, which prevents overflow and is already far outside
            // the range of a double.
            if (e < 100000) e = e * 10 + (text[i] - '0');
        }
        scale += expNegative ? -e : e;
    }
    // Text without a nonzero digit leaves an empty buffer and gives 0, or negative zero after a
    // minus.
    const double magnitude = DigitsToDouble(digits, scale);
    return negative ? -magnitude : magnitude;
}

}  // namespace engine
