/*
 * Turns floats, doubles, integers and plain decimal text into text under a format string. Each
 * input is first reduced to a Number, a digit string plus a decimal point position, by
 * BinaryDigits, IntegerNumber or ParsePlain. FormatCommon then hands it to a standard or custom
 * layout, which rounds its own copy of the digits and builds the text. Default integer and decimal
 * texts, as well as D and X, skip the digit form. A format that nothing accepts comes back as the
 * result.
 */
#include "engine/data/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/Decimal.h"
#include "engine/data/NumberTextParse.h"

// Section index: 1 digit numbers and rounding, 2 standard formats, 3 custom formats,
// 4 binary floating point, 5 integers and decimals.

namespace engine {

namespace {

// ---- 1. Digit numbers --------------------------------------------------------------------

// value = 0.d1d2d3... x 10^point; no leading zeros in `digits`; an empty `digits` is zero.
struct Number {
    // 123.45 is "12345" with point 3, and 0.00123 is "123" with point -2.
    std::string digits;
    int point = 0;
    bool negative = false;
};

// Dropping zeros at the end leaves the value alone because point counts from the left: 1200 is
// "12" with point 4.
void TrimTrailingZeros(Number& n)
{
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    // Zero has one form only, so no stale point reaches the layout code.
    if (n.digits.empty()) n.point = 0;
}

// Keeps the first `count` significant digits, rounding half away from zero.
void RoundToDigits(Number& n, int count)
{
    // With count 0 a first digit of 5 or more still carries into a new "1", so 0.7 becomes 1.
    if (count < 0) count = 0;
    if (static_cast<int>(n.digits.size()) <= count) return;
    // The first dropped digit is enough: a 5 is already half, and later digits can only add to it.
    // Rounding looks at the magnitude, hence away from zero for both signs.
    const bool up = n.digits[count] >= '5';
    n.digits.resize(count);
    if (up) {
        // The carry runs left through nines.
        int i = count - 1;
        while (i >= 0 && n.digits[i] == '9') n.digits[i--] = '0';
        if (i >= 0) {
            ++n.digits[i];
        } else {
            // All kept digits were nines: 0.999 cut to 2 digits is "99", turns to "00", then "100"
            // with point 1, and trimming leaves "1", the value 1.
            n.digits.insert(n.digits.begin(), '1');
            ++n.point;
        }
    }
    TrimTrailingZeros(n);
}

// Keeps `decimals` digits after the decimal point, rounding half away from zero.
void RoundToDecimals(Number& n, int decimals)
{
    if (n.digits.empty()) return;
    // Turns a count of decimals into a count of significant digits. 1.005 is "1005" with point 1,
    // so 2 decimals keep 3 digits and the dropped 5 gives 1.01.
    const int keep = n.point + decimals;
    // The first digit lies at least one place beyond the cut, so the value is below a tenth of the
    // last unit: 0.004 at 1 decimal has keep -1 and becomes zero.
    if (keep < 0) {
        n.digits.clear();
        n.point = 0;
        return;
    }
    if (keep == 0) {
        // Only the first digit decides: 0.5 at the cut rounds up to one unit.
        if (n.digits[0] >= '5') {
            // 0.005 at 2 decimals has point -2 and keep 0; it becomes "1" with point -1, which is
            // 0.01.
            n.digits = "1";
            n.point += 1;
        } else {
            n.digits.clear();
            n.point = 0;
        }
        return;
    }
    RoundToDigits(n, keep);
}

// Holds only for trimmed digits. The layouts ask after rounding, so that a value rounded away
// loses its minus sign.
bool IsZero(const Number& n)
{
    return n.digits.empty();
}

// Integer part digits ("" for zero) and fraction digits (exactly `decimals`, zero padded).
std::string IntegerDigits(const Number& n)
{
    if (n.digits.empty() || n.point <= 0) return {};
    std::string s = n.digits.substr(0, std::min<size_t>(n.point, n.digits.size()));
    // Puts back zeros that trimming removed: "12" with point 4 gives "1200".
    if (static_cast<int>(s.size()) < n.point) s.append(n.point - s.size(), '0');
    return s;
}

// Cuts without rounding, so callers run RoundToDecimals first with the same count.
std::string FractionDigits(const Number& n, int decimals)
{
    std::string s;
    s.reserve(decimals);
    for (int i = 0; i < decimals; ++i) {
        // The index is negative for zeros between the point and the first digit: 0.05 has point
        // -1, so index -1 yields '0' and index 0 yields '5'.
        const int index = n.point + i;  // digit index of 10^-(i+1)
        s += (index >= 0 && index < static_cast<int>(n.digits.size())) ? n.digits[index] : '0';
    }
    return s;
}

std::string Group(const std::string& integer)
{
    std::string out;
    const int len = static_cast<int>(integer.size());
    for (int i = 0; i < len; ++i) {
        // A comma goes where the digits still to come are a multiple of three: 1234567 gets one
        // before index 1 (six left) and one before index 4 (three left).
        if (i > 0 && (len - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

// ---- 2. Standard formats -----------------------------------------------------------------

struct StandardFormat {
    char letter = 0;     // upper-case letter, 0 when the format is custom
    bool lower = false;  // 'x' and 'e' keep their case
    int precision = -1;  // -1 when not given
};

// Accepts one letter and at most two digits, such as "F2". The letter is stored only at the end,
// so each earlier return on other text leaves 0 and sends the format to the custom path.
StandardFormat ParseStandard(std::string_view format)
{
    StandardFormat f;
    if (format.empty()) {
        f.letter = 'G';
        return f;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return f;
    if (format.size() > 3) return f;
    int precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (size_t i = 1; i < format.size(); ++i) {
            if (format[i] < '0' || format[i] > '9') return f;
            precision = precision * 10 + (format[i] - '0');
        }
    }
    f.letter = static_cast<char>(c >= 'a' ? c - 32 : c);
    f.lower = c >= 'a';
    f.precision = precision;
    return f;
}

// Pads the exponent with zeros to minDigits but never cuts it: 7 gives "E+07" with 2 and "E+007"
// with 3.
std::string Exponent(int exponent, int minDigits, char e)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%c%0*d", e, exponent < 0 ? '-' : '+', minDigits, exponent < 0 ? -exponent : exponent);
    return buf;
}

// Drops trailing zeros and picks plain or exponent layout after rounding, since a carry can move
// the point.
std::string FormatGeneral(Number n, int precision, char e = 'E')
{
    RoundToDigits(n, precision);
    if (IsZero(n)) return "0";
    std::string out = n.negative ? "-" : "";
    // 0.0001 has point -3 and stays plain, while 0.00001 has point -4 and becomes "1E-05". At
    // precision 15, 1e15 has point 16 and becomes "1E+15".
    if (n.point > precision || n.point <= -4) {
        out += n.digits[0];
        if (n.digits.size() > 1) {
            out += '.';
            out.append(n.digits, 1);
        }
        out += Exponent(n.point - 1, 2, e);
        return out;
    }
    if (n.point <= 0) {
        out += "0.";
        // 0.00012 has point -3, so three zeros stand between "0." and "12".
        out.append(-n.point, '0');
        out += n.digits;
        return out;
    }
    out += IntegerDigits(n);
    if (static_cast<int>(n.digits.size()) > n.point) {
        out += '.';
        out.append(n.digits, n.point);
    }
    return out;
}

std::string FormatFixed(Number n, int decimals, bool group)
{
    RoundToDecimals(n, decimals);
    std::string integer = IntegerDigits(n);
    if (integer.empty()) integer = "0";
    // The sign is decided after rounding: -0.001 with 2 decimals gives "0.00", not "-0.00".
    std::string out = (n.negative && !IsZero(n)) ? "-" : "";
    out += group ? Group(integer) : integer;
    if (decimals > 0) {
        out += '.';
        out += FractionDigits(n, decimals);
    }
    return out;
}

std::string FormatScientific(Number n, int precision, char e)
{
    // One digit stands before the point, so precision + 1 are kept: 1234.5 at precision 2 rounds
    // to "123" and gives "1.23E+003".
    RoundToDigits(n, precision + 1);
    std::string out = (n.negative && !IsZero(n)) ? "-" : "";
    const std::string digits = n.digits.empty() ? "0" : n.digits;
    out += digits[0];
    if (precision > 0) {
        out += '.';
        for (int i = 1; i <= precision; ++i) {
            out += i < static_cast<int>(digits.size()) ? digits[i] : '0';
        }
    }
    // Zero has point 0, which would otherwise come out as exponent -1.
    out += Exponent(IsZero(n) ? 0 : n.point - 1, 3, e);
    return out;
}

// ---- 3. Custom formats -------------------------------------------------------------------

// Digit places '0' and '#', one '.', ',' between integer places for grouping, quoted or
// backslash-escaped literals. Literals before the first place lead, all others follow.
bool FormatCustom(Number n, std::string_view format, std::string& out)
{
    std::string prefix, suffix;
    // The two zero markers are place indexes, counted from the left on their own side of the
    // point, and -1 means no '0' there. They set the minimum digits shown.
    int intPlaces = 0, firstIntZero = -1, decPlaces = 0, lastDecZero = -1;
    bool seenPlace = false, seenPoint = false, group = false, pendingComma = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        std::string* literal = seenPlace ? &suffix : &prefix;
        if (c == '0' || c == '#') {
            if (seenPoint) {
                if (c == '0') lastDecZero = decPlaces;
                ++decPlaces;
            } else {
                // A comma counts only once another integer place follows: "#,0" groups, "0,.0"
                // does not.
                if (pendingComma) group = true;
                if (c == '0' && firstIntZero < 0) firstIntZero = intPlaces;
                ++intPlaces;
            }
            pendingComma = false;
            seenPlace = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            // A point also ends the prefix, so text after it goes to the suffix even when no digit
            // place came before.
            seenPlace = true;
        } else if (c == ',') {
            if (seenPlace && !seenPoint) pendingComma = true;
        } else if (c == '\\' && i + 1 < format.size()) {
            *literal += format[++i];
        } else if (c == '\'' || c == '"') {
            const size_t end = format.find(c, i + 1);
            // An unclosed quote rejects the whole format.
            if (end == std::string_view::npos) return false;
            literal->append(format.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == ';' || c == '%' || c == 'E' || c == 'e') {
            return false;  // sections, percent and exponents are not used by the game
        } else {
            *literal += c;
        }
    }
    if (!seenPlace) return false;
    RoundToDecimals(n, decPlaces);
    std::string integer = IntegerDigits(n);
    // "#00" has 3 places with the first '0' at index 1, so at least 2 integer digits are shown.
    // Without any '0', 0.5 in "#.##" gives ".5".
    const int minInt = firstIntZero < 0 ? 0 : intPlaces - firstIntZero;
    if (static_cast<int>(integer.size()) < minInt) integer.insert(0, minInt - integer.size(), '0');
    std::string fraction = FractionDigits(n, decPlaces);
    // "0.0#" keeps at least one decimal: 2 gives "2.0", and 1.25 keeps both digits.
    const size_t minDec = static_cast<size_t>(lastDecZero + 1);
    while (fraction.size() > minDec && fraction.back() == '0') fraction.pop_back();
    // The minus goes before the prefix, so -5 in "(0)" gives "-(5)".
    out = (n.negative && !IsZero(n)) ? "-" : "";
    out += prefix;
    out += group ? Group(integer) : integer;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    out += suffix;
    return true;
}

// Standard F, N, E, G (given precision) and custom formats over exact or pre-cut digits.
// `generalPrecision` is used for G without a precision.
bool FormatCommon(const Number& n, const StandardFormat& f, std::string_view format, int generalPrecision, std::string& out)
{
    if (f.letter == 0) return FormatCustom(n, format, out);
    switch (f.letter) {
    // "G0" is treated like "G" with no precision.
    case 'G': out = FormatGeneral(n, f.precision > 0 ? f.precision : generalPrecision, f.lower ? 'e' : 'E'); return true;
    case 'F': out = FormatFixed(n, f.precision < 0 ? 2 : f.precision, false); return true;
    case 'N': out = FormatFixed(n, f.precision < 0 ? 2 : f.precision, true); return true;
    case 'E': out = FormatScientific(n, f.precision < 0 ? 6 : f.precision, f.lower ? 'e' : 'E'); return true;
    // Other letters, such as D on a double, fail here, and the callers answer with the format
    // text.
    default: return false;
    }
}

// ---- 4. Binary floating point ------------------------------------------------------------

// The value's exact decimal digits cut half away from zero to `precision` places
// (1e15 + 0.25 in 17 digits is 1000000000000000.3).
Number BinaryDigits(double value, int precision)
{
    Number n;
    n.negative = std::signbit(value);
    // Negative zero loses its sign here, so it prints as "0".
    if (value == 0 || precision <= 0) {
        n.negative = false;
        return n;
    }
    // A few guard digits decide the rounding unless they sit on a possible tie ("5000..." or
    // "4999..."); then the exact expansion (at most 767 significant digits) is used.
    char small[96];
    std::string big;
    const char* text = small;
    int extra = 24;
    // "%e" puts one digit before the point, so this asks for precision + extra significant digits
    // in total.
    std::snprintf(small, sizeof small, "%.*e", precision + extra - 1, std::fabs(value));
    auto nearTie = [&](const char* t) {
        // Digit k of "d.ddd" sits at text index k + 1 for k of 1 or more, so the guard digits
        // start at precision + 1.
        std::string_view guard(t + precision + 1, extra);
        if (guard[0] == '5' || guard[0] == '4') {
            const char fill = guard[0] == '5' ? '0' : '9';
            size_t i = 1;
            while (i < guard.size() - 2 && guard[i] == fill) ++i;
            // The last two guard digits are left out of the test, as snprintf's own rounding may
            // have changed them.
            return i >= guard.size() - 2;
        }
        return false;
    };
    // A value just under a tie could print as "5000..." after snprintf rounds it, and
    // RoundToDigits would then round up wrongly. The long expansion shows the true digits.
    if (nearTie(small)) {
        big.resize(1200);
        extra = 800;
        std::snprintf(big.data(), big.size(), "%.*e", precision + extra - 1, std::fabs(value));
        text = big.c_str();
    }
    // "d.ddd...e[+-]XX"
    const char* e = std::strchr(text, 'e');
    n.digits += text[0];
    for (const char* p = text + 2; p < e; ++p) n.digits += *p;
    // "d.ddd" has one digit before the point where Number has none, so point is the exponent plus
    // one.
    n.point = std::atoi(e + 1) + 1;
    RoundToDigits(n, precision);
    TrimTrailingZeros(n);
    if (n.digits.empty()) n.negative = false;
    return n;
}

// The value cut to `precision` digits and read back from that digit buffer, zeros kept.
double DigitBufferReadBack(double value, int precision)
{
    // Rounds in two steps, first to precision + 2, to obtain the same digits as the short "R" text
    // it checks.
    Number n = BinaryDigits(value, precision + 2);
    RoundToDigits(n, precision);
    if (n.digits.empty()) return 0.0;
    // Restores the trimmed zeros, because the reader scales by the number of digits it gets.
    n.digits.resize(static_cast<size_t>(precision), '0');
    const double magnitude = DigitBufferToDoubleScaled64(n.digits, n.point);
    return n.negative ? -magnitude : magnitude;
}

// A null result means an ordinary number.
const char* SpecialText(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return nullptr;
}

// Format text for anything the formatter does not know.
std::string Unknown(std::string_view format)
{
    return std::string(format);
}

std::string BinaryToString(double value, std::string_view format, int defPrecision, bool isFloat)
{
    // Must precede the digit work: snprintf writes NaN and infinities without the 'e' that
    // BinaryDigits searches for.
    if (const char* special = SpecialText(value)) return special;
    const StandardFormat f = ParseStandard(format);
    if (f.letter == 'R') {
        // Shortest of the default-precision text and the extended one that reads back the same.
        const Number wide = BinaryDigits(value, defPrecision + 2);
        const std::string shortText = FormatGeneral(wide, defPrecision);
        // The check reads back the whole digit buffer, trailing zeros included, with the 64-bit
        // scaled reader, which is not exact: "0.845512408225570" and "0.84551240822557" can read
        // differently.
        const double readBack = DigitBufferReadBack(value, defPrecision);
        // A float need only match once narrowed back to float. For doubles, values above the bound
        // skip the short text, since 15 digits could round them up to 1.79769313486232E+308, past
        // the largest double.
        if (isFloat) {
            if (static_cast<float>(readBack) == static_cast<float>(value)) return shortText;
        } else if (std::fabs(value) <= 1.79769313486231E+308 && readBack == value) {
            return shortText;
        }
        return FormatGeneral(wide, defPrecision + 2);
    }
    // Digits are cut here first and rounded again by the layout. More than the default count is
    // kept only when G or E asks for it, and never more than two extra: a double with "G20" gets
    // 17.
    int initial = defPrecision;
    if (f.letter == 'G' && f.precision > defPrecision) {
        initial = std::min(defPrecision + 2, f.precision);
    } else if (f.letter == 'E' && f.precision >= defPrecision) {
        initial = std::min(defPrecision + 2, f.precision + 1);
    }
    std::string out;
    if (!FormatCommon(BinaryDigits(value, initial), f, format, defPrecision, out)) {
        return Unknown(format);
    }
    return out;
}

// ---- 5. Integers and decimals ------------------------------------------------------------

Number IntegerNumber(uint64_t magnitude, bool negative)
{
    Number n;
    if (magnitude == 0) return n;
    n.digits = std::to_string(magnitude);
    // Taken before trimming, as it must count the zeros that are about to go.
    n.point = static_cast<int>(n.digits.size());
    n.negative = negative;
    TrimTrailingZeros(n);
    return n;
}

std::string IntegerToString(uint64_t magnitude, bool negative, uint64_t twosComplement, int hexDigits,
                            std::string_view format)
{
    const StandardFormat f = ParseStandard(format);
    if (f.letter == 'G' && f.precision <= 0) {
        return (negative ? "-" : "") + std::to_string(magnitude);
    }
    if (f.letter == 'D') {
        std::string digits = std::to_string(magnitude);
        // Precision counts digits without the sign: -5 with "D3" gives "-005".
        if (static_cast<int>(digits.size()) < f.precision) {
            digits.insert(0, f.precision - digits.size(), '0');
        }
        return (negative ? "-" : "") + digits;
    }
    if (f.letter == 'X') {
        char buf[24];
        // Prints the bit pattern, so the caller's cast sets the width of negative values.
        std::snprintf(buf, sizeof buf, f.lower ? "%llx" : "%llX", static_cast<unsigned long long>(twosComplement));
        std::string digits = buf;
        (void)hexDigits;
        if (static_cast<int>(digits.size()) < f.precision) {
            digits.insert(0, f.precision - digits.size(), '0');
        }
        return digits;
    }
    std::string out;
    // The 0 is never used as a precision, because G without one has returned above.
    if (!FormatCommon(IntegerNumber(magnitude, negative), f, format, 0, out)) return Unknown(format);
    return out;
}

// Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude 2^63 does not
// fit the signed type.
uint64_t Magnitude(int64_t v)
{
    return v < 0 ? 0 - static_cast<uint64_t>(v) : v;
}

// Takes an optional sign, digits and at most one point, with at least one digit; exponents and
// spaces fail. On failure the Number may be partly filled.
bool ParsePlain(std::string_view text, Number& n)
{
    size_t i = 0;
    n = Number{};
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
    bool any = false, point = false;
    int intDigits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (n.digits.empty() && c == '0') {
                if (point) --n.point;  // leading zeros behind the point move it left
                continue;
            }
            n.digits += c;
            if (!point) ++intDigits;
        } else {
            return false;
        }
    }
    if (!any) return false;
    // "123.45" has 3 integer digits, so point is 3. "0.05" has none and keeps the -1 counted from
    // its zero behind the point.
    n.point = n.digits.empty() ? 0 : (intDigits > 0 ? intDigits : n.point);
    TrimTrailingZeros(n);
    if (n.digits.empty()) n.negative = false;
    return true;
}

}  // namespace

// Widening to double is exact, so floats share the double path with 7 default digits in place of
// 15.
std::string FloatToString(float value)
{
    return BinaryToString(value, {}, 7, true);
}

std::string FloatToString(float value, std::string_view format)
{
    return BinaryToString(value, format, 7, true);
}

std::string DoubleToString(double value)
{
    return BinaryToString(value, {}, 15, false);
}

std::string DoubleToString(double value, std::string_view format)
{
    return BinaryToString(value, format, 15, false);
}

std::string DoubleToJsonText(double value)
{
    if (const char* special = SpecialText(value)) return special;
    // Also catches negative zero, which gives "0.0" without a sign.
    if (value == 0) return "0.0";
    char buf[64];
    // One byte is held back because to_chars writes no terminator.
    const auto result = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific);
    *result.ptr = '\0';
    // "d[.ddd]e[+-]XX": shortest digits that read back to the same double.
    Number n;
    n.negative = value < 0;
    const char* e = std::strchr(buf, 'e');
    for (const char* p = buf; p < e; ++p) {
        if (*p != '.') n.digits += *p;
    }
    n.point = std::atoi(e + 1) + 1;
    TrimTrailingZeros(n);
    // Only decides where exponents begin, as both choices hold all the digits: 1e15 is one digit
    // and becomes "1E+15", while a 16-digit whole number stays plain.
    const int precision = n.digits.size() <= 15 ? 15 : 17;
    std::string text = FormatGeneral(n, precision);
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    return text;
}

std::string Int32ToString(int32_t value, std::string_view format)
{
    // Casting through uint32_t keeps -1 in "X" at FFFFFFFF; widening the signed value would give
    // sixteen digits.
    return IntegerToString(Magnitude(value), value < 0, static_cast<uint32_t>(value), 8, format);
}

std::string UInt32ToString(uint32_t value, std::string_view format)
{
    return IntegerToString(value, false, value, 8, format);
}

std::string Int64ToString(int64_t value, std::string_view format)
{
    return IntegerToString(Magnitude(value), value < 0, static_cast<uint64_t>(value), 16, format);
}

std::string UInt64ToString(uint64_t value, std::string_view format)
{
    return IntegerToString(value, false, value, 16, format);
}

std::string FormatDecimalText(std::string_view plainText, std::string_view format)
{
    Number n;
    if (!ParsePlain(plainText, n)) return Unknown(format);
    const StandardFormat f = ParseStandard(format);
    // Returns the input itself, as Number has lost the trailing zeros: "1.50" stays "1.50".
    if (f.letter == 'G' && f.precision <= 0) return std::string(plainText);
    std::string out;
    if (!FormatCommon(n, f, format, 29, out)) return Unknown(format);
    return out;
}

std::string DecimalToString(const Decimal& value, std::string_view format)
{
    const StandardFormat f = ParseStandard(format);
    if (f.letter == 'G' && f.precision <= 0) return value.ToString();
    return FormatDecimalText(value.ToString(), format);
}

}  // namespace engine
