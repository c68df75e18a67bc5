#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/Decimal.h"

/// Parsers that give a default instead of failing, and the base-32 display form of player ids.
/// Every parser: a null or empty input, a text that is not wholly that type (surrounding white
/// space and a sign allowed), or a value out of the type's range gives defaultValue.
class CastUtil {
public:
    /// The 32 digits, digit value = position.
    static constexpr std::string_view BaseChars = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    /// The value of a base-32 digit, -1 for any other character.
    static int CharValues(char digit);

    static int8_t ParseSbyte(std::string_view input, int8_t defaultValue);
    static uint8_t ParseByte(std::string_view input, uint8_t defaultValue);
    static int16_t ParseShort(std::string_view input, int16_t defaultValue);
    static uint16_t ParseUshort(std::string_view input, uint16_t defaultValue);
    static int32_t ParseInt(std::string_view input, int32_t defaultValue);
    static uint32_t ParseUint(std::string_view input, uint32_t defaultValue);
    static int64_t ParseLong(std::string_view input, int64_t defaultValue);
    static uint64_t ParseUlong(std::string_view input, uint64_t defaultValue);
    /// Decimal point, exponent, "," grouping in the whole part, "NaN"/"Infinity" accepted.
    static float ParseFloat(std::string_view input, float defaultValue);
    static double ParseDouble(std::string_view input, double defaultValue);
    /// Decimal point and "," grouping accepted, no exponent.
    static engine::Decimal ParseDecimal(std::string_view input, const engine::Decimal& defaultValue);

    // A null C text counts as empty.
    static int8_t ParseSbyte(const char* input, int8_t defaultValue) { return ParseSbyte(View(input), defaultValue); }
    static uint8_t ParseByte(const char* input, uint8_t defaultValue) { return ParseByte(View(input), defaultValue); }
    static int16_t ParseShort(const char* input, int16_t defaultValue) { return ParseShort(View(input), defaultValue); }
    static uint16_t ParseUshort(const char* input, uint16_t defaultValue) { return ParseUshort(View(input), defaultValue); }
    static int32_t ParseInt(const char* input, int32_t defaultValue) { return ParseInt(View(input), defaultValue); }
    static uint32_t ParseUint(const char* input, uint32_t defaultValue) { return ParseUint(View(input), defaultValue); }
    static int64_t ParseLong(const char* input, int64_t defaultValue) { return ParseLong(View(input), defaultValue); }
    static uint64_t ParseUlong(const char* input, uint64_t defaultValue) { return ParseUlong(View(input), defaultValue); }
    static float ParseFloat(const char* input, float defaultValue) { return ParseFloat(View(input), defaultValue); }
    static double ParseDouble(const char* input, double defaultValue) { return ParseDouble(View(input), defaultValue); }
    static engine::Decimal ParseDecimal(const char* input, const engine::Decimal& defaultValue)
    {
        return ParseDecimal(View(input), defaultValue);
    }

    /// Base-32 digits of value, most significant first; 0 (and any negative value) gives "0".
    static std::string LongToBase(int64_t value);
    /// The value of base-32 digits; "" gives 0, and so does a foreign character or an overflow.
    static int64_t BaseToLong(std::string_view text);
    /// Upper-cases, then I->W, 1->X, O->Y, 0->Z so that ids are easy to read out.
    static std::string ConvertEasyIdentify(std::string_view text);
    /// Upper-cases, then W->I, X->1, Y->O, Z->0.
    static std::string ConvertOrigin32Base(std::string_view text);
    /// The display form of a player id.
    static std::string ConvertBase32Cid(int64_t cid);
    /// The player id of a display form (any case).
    static int64_t ConvertCid(std::string_view text);

private:
    static std::string_view View(const char* input)
    {
        return input != nullptr ? std::string_view(input) : std::string_view();
    }
};
