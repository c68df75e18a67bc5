#pragma once

#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace engine {
struct RecordSource;
}

/// A saved text that may be null: records written by older versions or by the server leave some
/// texts out, and a null must be written back as null rather than turning into "".
class NullableString {
public:
    /// A null text.
    NullableString() = default;
    NullableString(std::string value) : mValue(std::move(value)), mHasValue(true) {}
    NullableString(const char* value) : mValue(value ? value : ""), mHasValue(value != nullptr) {}

    /// True when the text is null.
    bool IsNull() const { return !mHasValue; }
    /// The text ("" when null).
    const std::string& Value() const { return mValue; }
    operator const std::string&() const { return mValue; }

    bool operator==(const NullableString& other) const = default;

private:
    std::string mValue;
    bool mHasValue = false;
};

/// Record reader: a JSON string gives the text, anything else fails (the field takes its default).
bool ReadRecordValue(const engine::RecordSource& src, NullableString& out);
/// Record writer: null or the JSON string.
nlohmann::ordered_json WriteRecordValue(const NullableString& value);
