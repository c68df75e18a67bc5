/*
 * Checks whether a JSON value may stand under a player record key, and decides which of two
 * decimal counts is kept. The field checks share one constant table built from the
 * PLAYER_SIMPLE_DATA_FIELDS list; the value check takes the field's kind from it and passes a
 * well-typed CharName on to the name check. Count comparison is separate: each JSON text becomes a
 * sign and two digit strings, so no amount is rounded through a floating-point type. No mutable
 * state is kept, so calls may come in any order.
 */
#include "server/RecordRules.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/player/NameRules.h"
#include "data/player/PlayerSimpleDataFields.h"

namespace server {

namespace {

using PlayerSimpleDataFields::JsonKind;

struct FieldKind {
    std::string_view name;
    JsonKind kind;
};

// Stringizing the name makes the lookup key match the list's spelling exactly; the default value
// is dropped because only name and kind matter here.
#define PEER_FIELD(name, kind) {#name, JsonKind::kind},
#define PEER_FIELD_DEFAULT(name, kind, def) PEER_FIELD(name, kind)
constexpr FieldKind kFields[] = {PLAYER_SIMPLE_DATA_FIELDS(PEER_FIELD, PEER_FIELD_DEFAULT, PEER_FIELD_DEFAULT)};
#undef PEER_FIELD
#undef PEER_FIELD_DEFAULT

// Linear, case-sensitive search; the result points into the static table and stays valid, or is
// null for an unknown key.
const FieldKind* Find(std::string_view key)
{
    for (const FieldKind& field : kFields) {
        if (field.name == key) {
            return &field;
        }
    }
    return nullptr;
}

// Takes integers only, so 5.0 is refused. The unsigned branch ignores low, which therefore must
// not be above 0.
bool IntegerIn(const nlohmann::ordered_json& value, int64_t low, uint64_t high)
{
    // Must come first: is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as int64_t would turn into -1.
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= high;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        // Negative values skip the upper check, since casting -1 to uint64_t would make it exceed
        // every smaller limit.
        return v >= low && (v < 0 || static_cast<uint64_t>(v) <= high);
    }
    return false;
}

const char* KindText(JsonKind kind)
{
    switch (kind) {
    case JsonKind::UInt32: return "an integer from 0 to 4294967295";
    case JsonKind::UInt64: return "an integer from 0 to 18446744073709551615";
    case JsonKind::Int32: return "an integer from -2147483648 to 2147483647";
    case JsonKind::Number: return "a number";
    case JsonKind::Text: return "a string";
    case JsonKind::NullableText: return "a string or null";
    case JsonKind::Date: return "a date string";
    case JsonKind::Bool: return "true or false";
    }
    return "?";
}

/// A decimal amount in plain notation ("-12.50"), kept as its digits for an exact comparison.
struct Amount {
    bool negative = false;
    std::string whole;     // without leading zeros
    std::string fraction;  // without trailing zeros
};

// Accepts an optional minus, digits and one point, with a digit on at least one side: "-007.50"
// gives negative, "7", "5". An empty text, "+5" and "1e3" give nothing.
std::optional<Amount> ReadAmount(std::string_view text)
{
    Amount amount;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        amount.negative = true;
        ++at;
    }
    const auto digits = [&](std::string& out) {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        out.assign(text.substr(from, at - from));
        return at > from;
    };
    bool any = digits(amount.whole);
    if (at < text.size() && text[at] == '.') {
        ++at;
        // The call stands left of || so that the fraction is read even when whole digits were
        // found.
        any = digits(amount.fraction) || any;
    }
    if (!any || at != text.size()) {
        return std::nullopt;
    }
    // For "000" the search returns npos, which min clamps to the size, leaving an empty whole
    // part.
    amount.whole.erase(0, std::min(amount.whole.find_first_not_of('0'), amount.whole.size()));
    // An all-zero fraction gives npos, and npos + 1 wraps to 0, so everything is erased.
    amount.fraction.erase(amount.fraction.find_last_not_of('0') + 1);
    if (amount.whole.empty() && amount.fraction.empty()) {
        amount.negative = false;  // -0 is 0
    }
    return amount;
}

/// The amount a stored or sent JSON text holds: a string's text or a number's digits.
std::optional<Amount> AmountOf(std::string_view json)
{
    if (!json.empty() && json.front() == '"') {
        // With exceptions off, broken text yields a discarded value, which is no string and so no
        // amount.
        const nlohmann::ordered_json value = nlohmann::ordered_json::parse(json, nullptr, false);
        return value.is_string() ? ReadAmount(value.get_ref<const std::string&>()) : std::nullopt;
    }
    return ReadAmount(json);
}

/// -1, 0 or 1 as a is smaller than, equal to or larger than b.
int Compare(const Amount& a, const Amount& b)
{
    if (a.negative != b.negative) {
        return a.negative ? -1 : 1;
    }
    int magnitude = 0;
    // Without leading zeros the longer whole part is larger: "100" beats "99" although it sorts
    // before it as text.
    if (a.whole.size() != b.whole.size()) {
        magnitude = a.whole.size() < b.whole.size() ? -1 : 1;
    } else if (const int whole = a.whole.compare(b.whole); whole != 0) {
        magnitude = whole < 0 ? -1 : 1;
    } else if (const int fraction = a.fraction.compare(b.fraction); fraction != 0) {
        // Without trailing zeros, digit strings compare as the fractions they write.
        magnitude = fraction < 0 ? -1 : 1;
    }
    // Between two negatives the larger magnitude is the smaller amount: -5 against -3 gives -1.
    return a.negative ? -magnitude : magnitude;
}

}  // namespace

bool RecordRules::KeepsStoredCount(std::string_view storedJson, std::string_view sentJson)
{
    // Checked first, so the sent value wins when neither is a number. On a tie the stored one
    // stays.
    const auto stored = AmountOf(storedJson);
    if (!stored) {
        return false;
    }
    const auto sent = AmountOf(sentJson);
    return !sent || Compare(*stored, *sent) >= 0;
}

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
    // Leaving the switch means acceptance, so a new NameFault needs its own case. The length
    // message spells out 32 and must change along with kMaxNameCodePoints.
    switch (NameRules::FindNameFault(name, kMaxNameCodePoints)) {
    case NameRules::NameFault::NotUtf8: return refuse("\"CharName\" is not UTF-8");
    case NameRules::NameFault::ControlOrFormat: return refuse("\"CharName\" holds control or format characters");
    case NameRules::NameFault::TooLong: return refuse("\"CharName\" is longer than 32 characters");
    case NameRules::NameFault::None: break;
    }
    return true;
}

bool RecordRules::Accepts(std::string_view key, const nlohmann::ordered_json& value, std::string* why)
{
    const FieldKind* field = Find(key);
    if (field == nullptr) {
        // The unknown key comes from the caller at any length, so the message quotes at most 64
        // bytes of it.
        if (why != nullptr) {
            *why = "\"" + std::string(key.substr(0, 64)) + "\" is not a record field";
        }
        return false;
    }
    bool ok = false;
    switch (field->kind) {
    case JsonKind::UInt32: ok = IntegerIn(value, 0, std::numeric_limits<uint32_t>::max()); break;
    case JsonKind::UInt64: ok = IntegerIn(value, 0, std::numeric_limits<uint64_t>::max()); break;
    case JsonKind::Int32:
        ok = IntegerIn(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        break;
    case JsonKind::Number: ok = value.is_number(); break;
    // A Date is checked only for being a string; its text is not parsed.
    case JsonKind::Text:
    case JsonKind::Date: ok = value.is_string(); break;
    case JsonKind::NullableText: ok = value.is_string() || value.is_null(); break;
    case JsonKind::Bool: ok = value.is_boolean(); break;
    }
    // Testing ok first keeps a value that failed its kind check away from get, which throws on a
    // type mismatch.
    if (ok && key == "CharName") {
        return AcceptsName(value.get<std::string>(), why);
    }
    if (!ok && why != nullptr) {
        *why = "\"" + std::string(key) + "\" must be " + KindText(field->kind);
    }
    return ok;
}

}  // namespace server
