/*
 * Turns text into a Decimal in two stages. Parse and ParseStyle walk the characters once from left
 * to right and gather a sign, the significant digits and a power of ten in a ScannedNumber;
 * ToDecimal then packs these into a 96-bit mantissa and a scale, and does the rounding. Syntax is
 * settled before size, so malformed text gives Format even when its number is too large. The
 * caller's output is written just on success and stays untouched on Format or Overflow.
 */
#include <string>

#include "engine/data/Decimal.h"
#include "engine/data/DecimalWide.h"

// Decimal text parsing: the strict form of JSON numbers and save files, and the looser styles of
// DecimalParseStyle (whitespace, signs, thousands separators, exponents).

namespace engine {

using namespace decimal_detail;

namespace {

// A scanned number: value = 0.d1d2d3... * 10^exponent (leading zeros already removed).
struct ScannedNumber {
    bool negative = false;
    std::string digits;
    // "150.0" gives digits 1500 and exponent 3, "0.05" gives digits 5 and exponent -1. For a zero,
    // digits stays empty and a negative exponent holds the scale to keep.
    long exponent = 0;
};

constexpr long kExponentCap = 100000;  // far beyond any decimal; keeps the sums from overflowing

// From the first nonzero digit on, an integer digit raises the exponent; a leading zero in the
// fraction lowers it. Later fraction digits leave it alone.
void AddDigit(ScannedNumber& n, char c, bool inFraction)
{
    if (c != '0' || !n.digits.empty()) {
        n.digits.push_back(c);
        if (!inFraction && n.exponent < kExponentCap) ++n.exponent;
    } else if (inFraction) {
        if (n.exponent > -kExponentCap) --n.exponent;
    }
}

DecimalStatus ToDecimal(const ScannedNumber& n, Decimal& out)
{
    long e = n.exponent;
    if (n.digits.empty()) {
        long scale = -e;
        if (scale < 0) scale = 0;
        if (scale > kMaxScale) scale = kMaxScale;
        // "-0" reads as a plain zero; "-0.0" keeps its sign with its scale.
        out = Decimal::FromParts(0, 0, n.negative && scale > 0, static_cast<int>(scale));
        return DecimalStatus::Ok;
    }
    // The largest mantissa has 29 digits, so more integer digits cannot fit. This also bounds the
    // zero padding below for input such as 1e90000.
    if (e > 29) return DecimalStatus::Overflow;

    const std::string& d = n.digits;
    size_t idx = 0;
    U128 m = 0;
    // Take digits (and zeros for the integer part) while the scale allows and 96 bits hold them.
    while (e > 0 || (idx < d.size() && e > -kMaxScale)) {
        // Zeros stand in past the last digit: "1e3" has digits 1 and exponent 4, so four passes
        // give 1000 and leave e at 0.
        unsigned c = idx < d.size() ? static_cast<unsigned>(d[idx] - '0') : 0u;
        U128 next = m * 10 + c;  // m < 2^96, so this cannot wrap
        // Leaving before idx moves keeps the digit that did not fit at idx, where the rounding
        // step reads it.
        if (next > kMax96) break;
        m = next;
        if (idx < d.size()) ++idx;
        --e;
    }
    if (idx < d.size() && d[idx] >= '5') {
        // With an even mantissa, a dropped 5 followed by nothing but zeros rounds down: 2 then
        // "50" stays 2, 2 then "501" becomes 3.
        bool tie = d[idx] == '5' && (m & 1u) == 0;
        if (tie) {
            for (size_t i = idx + 1; i < d.size(); ++i) {
                if (d[i] != '0') {
                    tie = false;
                    break;
                }
            }
        }
        if (!tie) {
            if (m == kMax96) {
                // Rounding up would carry past 96 bits: round again one digit earlier. The digits
                // dropped below are not all zero (the first is at least 5), so a 5 rounds up.
                if (e >= 0) return DecimalStatus::Overflow;
                const unsigned last = static_cast<unsigned>(m % 10);
                m /= 10;
                ++e;
                if (last >= 5) ++m;
            } else {
                ++m;
            }
        }
    }
    // Integer places are still unfilled, so the value is above 96 bits.
    if (e > 0) return DecimalStatus::Overflow;
    // The loop stops at -28, so e started this low and the value is under a tenth of the last
    // place. An m that rounding raised to 1, as for 6e-30, is dropped here.
    if (e <= -29) {
        out = Decimal::FromParts(0, 0, n.negative, kMaxScale);
        return DecimalStatus::Ok;
    }
    out = Decimal::FromParts(static_cast<uint32_t>(m >> 64), static_cast<uint64_t>(m), n.negative, static_cast<int>(-e));
    return DecimalStatus::Ok;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads "e[+-]digits" at `i`; leaves `i` unchanged when no digits follow.
bool ScanExponent(std::string_view t, size_t& i, long& exp)
{
    size_t j = i;
    if (j >= t.size() || (t[j] != 'e' && t[j] != 'E')) return false;
    ++j;
    bool neg = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
        neg = t[j] == '-';
        ++j;
    }
    if (j >= t.size() || !IsDigit(t[j])) return false;
    long v = 0;
    while (j < t.size() && IsDigit(t[j])) {
        // v stays below 1000000, which fits a 32-bit long; further digits are still consumed, so a
        // long exponent remains valid syntax.
        if (v < kExponentCap) v = v * 10 + (t[j] - '0');
        ++j;
    }
    exp = neg ? -v : v;
    i = j;
    return true;
}

void ApplyExponent(ScannedNumber& n, long exp)
{
    // "1.5e-2" goes from 1 to -1 here and ends as 0.015 with scale 3.
    n.exponent += exp;
    if (n.exponent > kExponentCap) n.exponent = kExponentCap;
    if (n.exponent < -kExponentCap) n.exponent = -kExponentCap;
}

}  // namespace

DecimalStatus Decimal::Parse(std::string_view t, Decimal& out)
{
    ScannedNumber n;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        n.negative = t[i] == '-';
        ++i;
    }
    // Needed because leading zeros are not stored: "0" leaves n.digits empty yet is valid, while
    // "." is not.
    bool any = false;
    while (i < t.size() && IsDigit(t[i])) {
        AddDigit(n, t[i++], false);
        any = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            AddDigit(n, t[i++], true);
            any = true;
        }
    }
    if (!any) return DecimalStatus::Format;
    long exp = 0;
    if (i < t.size()) {
        if (!ScanExponent(t, i, exp) || i != t.size()) return DecimalStatus::Format;
        ApplyExponent(n, exp);
    }
    return ToDecimal(n, out);
}

bool Decimal::TryParse(std::string_view text, Decimal& out)
{
    return Parse(text, out) == DecimalStatus::Ok;
}

Decimal Decimal::ParseOr(std::string_view text, const Decimal& fallback)
{
    Decimal d;
    return Parse(text, d) == DecimalStatus::Ok ? d : fallback;
}

DecimalStatus Decimal::ParseStyle(std::string_view t, DecimalParseStyle style, Decimal& out)
{
    const bool thousands = style != DecimalParseStyle::Float;
    const bool trailingSign = style != DecimalParseStyle::Float;
    const bool exponent = style != DecimalParseStyle::Number;
    // Any also reads a number in parentheses as negative: "(5)" gives -5.
    const bool parens = style == DecimalParseStyle::Any;

    ScannedNumber n;
    size_t i = 0;
    while (i < t.size() && IsWhite(t[i])) ++i;
    bool signSeen = false, parenOpen = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        n.negative = t[i] == '-';
        signSeen = true;
        ++i;
        while (i < t.size() && IsWhite(t[i])) ++i;
    } else if (parens && i < t.size() && t[i] == '(') {
        parenOpen = true;
        n.negative = true;
        signSeen = true;
        ++i;
        while (i < t.size() && IsWhite(t[i])) ++i;
    }
    bool any = false, inFraction = false;
    while (i < t.size()) {
        char c = t[i];
        if (IsDigit(c)) {
            AddDigit(n, c, inFraction);
            any = true;
            ++i;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            ++i;
        } else if (c == ',' && thousands && any && !inFraction) {
            ++i;
        } else {
            break;
        }
    }
    if (!any) return DecimalStatus::Format;
    long exp = 0;
    // A failed scan leaves i on the "e", so "5e" is rejected by the final end check.
    if (exponent && ScanExponent(t, i, exp)) ApplyExponent(n, exp);
    while (i < t.size() && IsWhite(t[i])) ++i;
    // "5-" gives -5, but after a leading sign or parenthesis a trailing sign stays unread and ends
    // in Format.
    if (trailingSign && !signSeen && i < t.size() && (t[i] == '-' || t[i] == '+')) {
        n.negative = t[i] == '-';
        ++i;
        while (i < t.size() && IsWhite(t[i])) ++i;
    }
    if (parenOpen) {
        if (i >= t.size() || t[i] != ')') return DecimalStatus::Format;
        ++i;
        while (i < t.size() && IsWhite(t[i])) ++i;
    }
    if (i != t.size()) return DecimalStatus::Format;
    return ToDecimal(n, out);
}

}  // namespace engine
