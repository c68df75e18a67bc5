/*
 * Turns text into numbers without throwing on bad input, and converts 64-bit ids to and from a
 * base-32 text. The public integer parsers share one template that reads a sign and a magnitude
 * and then checks the range of the target type; the float and double parsers first normalise the
 * text and then convert it. For ids, LongToBase and BaseToLong do the arithmetic, while two letter
 * swaps sit between them and the displayed form. The parsers report failure by the caller's
 * default, the id decoder by 0.
 */
#include "framework/util/CastUtil.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Space and the five codes from tab to carriage return count, whatever the locale; other
// characters, such as a non-breaking space, do not.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Narrows the view without copying, so the result points into the caller's text and is valid only
// as long as that text is.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// T comes from the default's type and decides the limits: "200" is 200 for uint8_t but gives the
// default for int8_t.
template <class T>
T ParseInteger(std::string_view input, T defaultValue)
{
    std::string_view text = Trim(input);
    if (text.empty()) {
        return defaultValue;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return defaultValue;
    }
    // Only digits may follow the one sign, so "+-5", "1 2" and "1,000" all give the default.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return defaultValue;
        }
    }
    // Magnitude in 64 unsigned bits, then range-checked for the type.
    uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // A magnitude beyond 64 bits, such as 18446744073709551616, fails here before the narrower
    // range check.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return defaultValue;
    }
    if constexpr (std::is_signed_v<T>) {
        const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
        if (negative) {
            // The negative side reaches one further than the positive. For int8_t maxPositive is
            // 127, so "-128" passes and "-129" does not. The minimum is returned directly because
            // negating it as an int64_t would overflow in the 64-bit case.
            if (magnitude > maxPositive + 1) {
                return defaultValue;
            }
            return magnitude == maxPositive + 1 ? std::numeric_limits<T>::min()
                                                : static_cast<T>(-static_cast<int64_t>(magnitude));
        }
        if (magnitude > maxPositive) {
            return defaultValue;
        }
        return static_cast<T>(magnitude);
    } else {
        if (negative) {
            return magnitude == 0 ? T(0) : defaultValue;  // "-0" is still zero
        }
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            return defaultValue;
        }
        return static_cast<T>(magnitude);
    }
}

// Checks the invariant floating form and returns it without grouping commas, or none.
std::optional<std::string> FloatingText(std::string_view input)
{
    std::string_view text = Trim(input);
    std::string out;
    std::size_t i = 0;
    // A minus is copied but a plus is dropped, since from_chars does not accept a leading plus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            out += '-';
        }
        ++i;
    }
    const std::string_view rest = text.substr(i);
    // These two words are matched exactly, with case, and nothing may follow them.
    if (rest == "NaN" || rest == "Infinity") {
        return out + std::string(rest);
    }
    bool digits = false;
    // Commas are skipped once a digit has been seen, with no check of group sizes: "1,2,34"
    // becomes "1234", while ",5" fails.
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && digits))) {
        if (text[i] != ',') {
            out += text[i];
            digits = true;
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        out += '.';
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            out += text[i++];
            digits = true;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass and "." alone does
    // not.
    if (!digits) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            out += text[i++];
        }
        bool expDigits = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            out += text[i++];
            expDigits = true;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are rejected as a whole, not read
        // as 1.
        if (!expDigits) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return out;
}

// Converts the normalised text from FloatingText. The special words are handled first, and the
// sign of a NaN is ignored.
template <class T>
T ParseFloating(std::string_view input, T defaultValue)
{
    auto text = FloatingText(input);
    if (!text) {
        return defaultValue;
    }
    const bool negative = !text->empty() && text->front() == '-';
    const std::string_view body = std::string_view(*text).substr(negative ? 1 : 0);
    if (body == "NaN") {
        return std::numeric_limits<T>::quiet_NaN();
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    T value{};
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars gives the same error for both ends of the range and leaves value unset, so strtod
    // is used to tell them apart. For float, "1e-60" becomes 0 and "1e60" gives the default; a
    // negative tiny value keeps its sign as -0.
    if (ec == std::errc::result_out_of_range) {
        // Too small for the type reads as zero; too large is an overflow.
        const double magnitude = std::strtod(text->c_str(), nullptr);
        if (std::fabs(magnitude) < 1.0) {
            return negative ? -T(0) : T(0);
        }
        return defaultValue;
    }
    if (ec != std::errc() || ptr != text->data() + text->size() || std::isinf(value)) {
        return defaultValue;
    }
    return value;
}

}  // namespace

// 'A' is 10 and 'V' is 31. Lower case gives -1, so callers must upper-case first, as ConvertCid
// does.
int CastUtil::CharValues(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'V') {
        return digit - 'A' + 10;
    }
    return -1;
}

int8_t CastUtil::ParseSbyte(std::string_view input, int8_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
uint8_t CastUtil::ParseByte(std::string_view input, uint8_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
int16_t CastUtil::ParseShort(std::string_view input, int16_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
uint16_t CastUtil::ParseUshort(std::string_view input, uint16_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
int32_t CastUtil::ParseInt(std::string_view input, int32_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
uint32_t CastUtil::ParseUint(std::string_view input, uint32_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
int64_t CastUtil::ParseLong(std::string_view input, int64_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
uint64_t CastUtil::ParseUlong(std::string_view input, uint64_t defaultValue)
{
    return ParseInteger(input, defaultValue);
}
float CastUtil::ParseFloat(std::string_view input, float defaultValue)
{
    return ParseFloating(input, defaultValue);
}
double CastUtil::ParseDouble(std::string_view input, double defaultValue)
{
    return ParseFloating(input, defaultValue);
}

engine::Decimal CastUtil::ParseDecimal(std::string_view input, const engine::Decimal& defaultValue)
{
    if (Trim(input).empty()) {
        return defaultValue;
    }
    engine::Decimal value;
    if (engine::Decimal::ParseStyle(input, engine::DecimalParseStyle::Number, value) != engine::DecimalStatus::Ok) {
        return defaultValue;
    }
    return value;
}

// Takes the lowest digit first and inserts it at the front. For 1000, 1000 % 32 is 8 and the
// remaining 31 is 'V', giving "V8".
std::string CastUtil::LongToBase(int64_t value)
{
    // Zero needs its own answer because the loop would leave the text empty.
    if (value <= 0) {
        return "0";
    }
    std::string digits;
    uint64_t rest = static_cast<uint64_t>(value);
    while (rest > 0) {
        digits.insert(digits.begin(), BaseChars[rest % 32]);
        rest /= 32;
    }
    return digits;
}

// Folds digits from the left: "V8" is 31, then 31 * 32 + 8 = 1000. A result of 0 can mean zero or
// unusable text.
int64_t CastUtil::BaseToLong(std::string_view text)
{
    uint64_t value = 0;
    for (char c : text) {
        const int digit = CharValues(c);
        if (digit < 0) {
            return 0;
        }
        // Tests the limit before multiplying, so value * 32 + digit cannot pass the int64_t
        // maximum. The digit is known to be non-negative by now, which the unsigned subtraction
        // needs.
        if (value > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - digit) / 32) {
            return 0;
        }
        value = value * 32 + static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(value);
}

// W to Z lie outside the 32 digits, so for base-32 text the swap loses nothing and can be undone.
// Each character is mapped once: "10" becomes "XZ".
std::string CastUtil::ConvertEasyIdentify(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        switch (c) {
        case 'I': c = 'W'; break;
        case '1': c = 'X'; break;
        case 'O': c = 'Y'; break;
        case '0': c = 'Z'; break;
        default: break;
        }
    }
    return out;
}

// I, 1, O and 0 pass through unchanged, so plain base-32 text is accepted as well as the swapped
// form.
std::string CastUtil::ConvertOrigin32Base(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        switch (c) {
        case 'W': c = 'I'; break;
        case 'X': c = '1'; break;
        case 'Y': c = 'O'; break;
        case 'Z': c = '0'; break;
        default: break;
        }
    }
    return out;
}

std::string CastUtil::ConvertBase32Cid(int64_t cid)
{
    return ConvertEasyIdentify(LongToBase(cid));
}

// The swap must come before the decoding, as W to Z are not digits: "xz" becomes "10" and then 32.
// Blanks are not trimmed and make the result 0.
int64_t CastUtil::ConvertCid(std::string_view text)
{
    return BaseToLong(ConvertOrigin32Base(text));
}
