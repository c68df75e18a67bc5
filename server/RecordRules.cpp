#include "server/RecordRules.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/player/PlayerSimpleDataFields.h"

namespace server {

namespace {

using PlayerSimpleDataFields::JsonKind;

struct FieldKind {
    std::string_view name;
    JsonKind kind;
};

#define PEER_FIELD(name, kind) {#name, JsonKind::kind},
#define PEER_FIELD_DEFAULT(name, kind, def) PEER_FIELD(name, kind)
constexpr FieldKind kFields[] = {PLAYER_SIMPLE_DATA_FIELDS(PEER_FIELD, PEER_FIELD_DEFAULT, PEER_FIELD_DEFAULT)};
#undef PEER_FIELD
#undef PEER_FIELD_DEFAULT

const FieldKind* Find(std::string_view key)
{
    for (const FieldKind& field : kFields) {
        if (field.name == key) {
            return &field;
        }
    }
    return nullptr;
}

bool IntegerIn(const nlohmann::ordered_json& value, int64_t low, uint64_t high)
{
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= high;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        return v >= low && (v < 0 || static_cast<uint64_t>(v) <= high);
    }
    return false;
}

// The characters a name must not hold: they hide or reorder what other players see.
bool IsControlOrFormat(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return true;
    }
    switch (c) {
    case 0x00AD: case 0x061C: case 0x06DD: case 0x070F: case 0x08E2: case 0x180E: case 0xFEFF:
    case 0x110BD: case 0x110CD: case 0xE0001:
        return true;
    default:
        break;
    }
    return (c >= 0x0600 && c <= 0x0605) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0x13430 && c <= 0x1343F) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

const char* KindText(JsonKind kind)
{
    switch (kind) {
    case JsonKind::UInt32:
        return "an integer from 0 to 4294967295";
    case JsonKind::UInt64:
        return "an integer from 0 to 18446744073709551615";
    case JsonKind::Int32:
        return "an integer from -2147483648 to 2147483647";
    case JsonKind::Number:
        return "a number";
    case JsonKind::Text:
        return "a string";
    case JsonKind::NullableText:
        return "a string or null";
    case JsonKind::Date:
        return "a date string";
    case JsonKind::Bool:
        return "true or false";
    }
    return "?";
}

} // namespace

bool RecordRules::IsField(std::string_view key)
{
    return Find(key) != nullptr;
}

std::size_t RecordRules::FieldCount()
{
    return std::size(kFields);
}

bool RecordRules::AcceptsName(std::string_view name, std::string* why)
{
    auto refuse = [why](const char* text) {
        if (why != nullptr) {
            *why = text;
        }
        return false;
    };
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= name.size() + (extra == 0 ? 1 : 0)) {
            return refuse("\"CharName\" is not UTF-8");
        }
        char32_t cp = extra == 0 ? lead : (lead & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                return refuse("\"CharName\" is not UTF-8");
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return refuse("\"CharName\" is not UTF-8");
        }
        if (IsControlOrFormat(cp)) {
            return refuse("\"CharName\" holds control or format characters");
        }
        if (++count > kMaxNameCodePoints) {
            return refuse("\"CharName\" is longer than 32 characters");
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool RecordRules::Accepts(std::string_view key, const nlohmann::ordered_json& value, std::string* why)
{
    const FieldKind* field = Find(key);
    if (field == nullptr) {
        if (why != nullptr) {
            *why = "\"" + std::string(key.substr(0, 64)) + "\" is not a record field";
        }
        return false;
    }
    bool ok = false;
    switch (field->kind) {
    case JsonKind::UInt32:
        ok = IntegerIn(value, 0, std::numeric_limits<uint32_t>::max());
        break;
    case JsonKind::UInt64:
        ok = IntegerIn(value, 0, std::numeric_limits<uint64_t>::max());
        break;
    case JsonKind::Int32:
        ok = IntegerIn(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        break;
    case JsonKind::Number:
        ok = value.is_number();
        break;
    case JsonKind::Text:
    case JsonKind::Date:
        ok = value.is_string();
        break;
    case JsonKind::NullableText:
        ok = value.is_string() || value.is_null();
        break;
    case JsonKind::Bool:
        ok = value.is_boolean();
        break;
    }
    if (ok && key == "CharName") {
        return AcceptsName(value.get<std::string>(), why);
    }
    if (!ok && why != nullptr) {
        *why = "\"" + std::string(key) + "\" must be " + KindText(field->kind);
    }
    return ok;
}

} // namespace server
