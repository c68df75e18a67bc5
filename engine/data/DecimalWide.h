#pragma once

// Internal helpers of Decimal: a 320-bit unsigned integer and the rounding state of dropped digits.
// Only Decimal*.cpp include this header.

#include <cstdint>

namespace engine::decimal_detail {

using U128 = unsigned __int128;

inline constexpr U128 kMax96 = (U128(1) << 96) - 1;
inline constexpr int kMaxScale = 28;

inline constexpr uint64_t kPow10U64[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};

/// 10^n for n in 0..38.
inline U128 Pow10U128(int n)
{
    if (n <= 19) return kPow10U64[n];
    return U128(kPow10U64[19]) * kPow10U64[n - 19];
}

/// What the digits dropped below the kept ones add up to, relative to half a unit of the last kept digit.
enum class Frac { Zero, BelowHalf, Half, AboveHalf };

/// State after dropping a chunk whose remainder is `rem` out of `div` (a power of ten), with `lower` below it.
inline Frac CombineFrac(U128 rem, U128 div, Frac lower)
{
    U128 half = div / 2;
    if (rem > half) return Frac::AboveHalf;
    if (rem == half && div > 1) return lower == Frac::Zero ? Frac::Half : Frac::AboveHalf;
    if (rem == 0) return lower == Frac::Zero ? Frac::Zero : Frac::BelowHalf;
    return Frac::BelowHalf;
}

/// True when a truncated mantissa with dropped part `f` rounds up, ties to even.
inline bool RoundsUpHalfEven(Frac f, bool odd)
{
    return f == Frac::AboveHalf || (f == Frac::Half && odd);
}

/// Little-endian 5 x 64-bit unsigned integer; operations assume the results fit.
struct Wide {
    uint64_t w[5] = {0, 0, 0, 0, 0};

    static Wide From(U128 v)
    {
        Wide r;
        r.w[0] = static_cast<uint64_t>(v);
        r.w[1] = static_cast<uint64_t>(v >> 64);
        return r;
    }
    bool IsZero() const { return (w[0] | w[1] | w[2] | w[3] | w[4]) == 0; }
    bool FitsU128() const { return (w[2] | w[3] | w[4]) == 0; }
    bool Fits96() const { return FitsU128() && (w[1] >> 32) == 0; }
    U128 Low128() const { return (U128(w[1]) << 64) | w[0]; }
    int BitLength() const
    {
        for (int i = 4; i >= 0; --i)
            if (w[i] != 0) return i * 64 + (64 - __builtin_clzll(w[i]));
        return 0;
    }
    void MulSmall(uint64_t m)
    {
        U128 carry = 0;
        for (uint64_t& limb : w) {
            U128 p = U128(limb) * m + carry;
            limb = static_cast<uint64_t>(p);
            carry = p >> 64;
        }
    }
    void MulPow10(int k)
    {
        while (k >= 19) {
            MulSmall(kPow10U64[19]);
            k -= 19;
        }
        if (k > 0) MulSmall(kPow10U64[k]);
    }
    /// Divides in place; returns the remainder.
    uint64_t DivSmall(uint64_t d)
    {
        U128 rem = 0;
        int top = 4;
        while (top > 0 && w[top] == 0) --top;  // leading zero limbs stay zero
        for (int i = top; i >= 0; --i) {
            U128 cur = (rem << 64) | w[i];
            w[i] = static_cast<uint64_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<uint64_t>(rem);
    }
    void Add(const Wide& o)
    {
        unsigned carry = 0;
        for (int i = 0; i < 5; ++i) {
            U128 s = U128(w[i]) + o.w[i] + carry;
            w[i] = static_cast<uint64_t>(s);
            carry = static_cast<unsigned>(s >> 64);
        }
    }
    /// this -= o; requires this >= o.
    void Sub(const Wide& o)
    {
        uint64_t borrow = 0;
        for (int i = 0; i < 5; ++i) {
            uint64_t a = w[i];
            uint64_t r = a - o.w[i] - borrow;
            borrow = (a < o.w[i] || (a == o.w[i] && borrow)) ? 1 : 0;
            w[i] = r;
        }
    }
    void ShiftLeft1()
    {
        for (int i = 4; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 63);
        w[0] <<= 1;
    }
    bool Bit(int i) const { return ((w[i / 64] >> (i % 64)) & 1u) != 0; }
    void SetBit(int i) { w[i / 64] |= (uint64_t(1) << (i % 64)); }
};

inline int CompareWide(const Wide& a, const Wide& b)
{
    for (int i = 4; i >= 0; --i) {
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    }
    return 0;
}

inline Wide MulU128(U128 a, U128 b)
{
    uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
    uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
    Wide r;
    U128 p00 = U128(a0) * b0;
    U128 p01 = U128(a0) * b1;
    U128 p10 = U128(a1) * b0;
    U128 p11 = U128(a1) * b1;
    r.w[0] = static_cast<uint64_t>(p00);
    U128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    r.w[1] = static_cast<uint64_t>(mid);
    U128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
    r.w[2] = static_cast<uint64_t>(high);
    U128 top = (high >> 64) + (p11 >> 64);
    r.w[3] = static_cast<uint64_t>(top);
    r.w[4] = static_cast<uint64_t>(top >> 64);
    return r;
}

/// q = n / d, r = n % d; d must not be zero.
inline void DivModWide(const Wide& n, const Wide& d, Wide& q, Wide& r)
{
    q = Wide{};
    r = Wide{};
    if (d.FitsU128() && d.w[1] == 0) {
        q = n;
        r = Wide::From(q.DivSmall(d.w[0]));
        return;
    }
    for (int i = n.BitLength() - 1; i >= 0; --i) {
        r.ShiftLeft1();
        if (n.Bit(i)) r.w[0] |= 1u;
        if (CompareWide(r, d) >= 0) {
            r.Sub(d);
            q.SetBit(i);
        }
    }
}

/// Rounds mantissa `m` at `scale` half to even, dropping the fewest digits (at least `minDrop`) so that
/// it fits in 96 bits; `lower` is the part already dropped below `m`. False when the scale would go negative.
bool RoundToFit(Wide m, int scale, int minDrop, Frac lower, U128& outMant, int& outScale);

}  // namespace engine::decimal_detail
