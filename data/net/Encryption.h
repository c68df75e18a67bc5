#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {
struct JsonDocument;
}

/// Request signatures: the canonical text of {"action", "data", "timestamp"} (sorted key=value
/// pairs joined with "&", numbers exactly as written in the body) under HMAC-SHA1 with the
/// shared signing key (the setting "SignKey"), as 40 lower-case hex digits.
class Encryption {
public:
    /// A value to sign, and where its number texts are kept: `doc` at JSON pointer `pointer`.
    struct JsonToken {
        const nlohmann::ordered_json* node = nullptr;
        const engine::JsonDocument* doc = nullptr;
        std::string pointer;
    };

    struct SignResult {
        std::string timestamp;
        std::string signature;
    };

    /// Signs an envelope text {"op", "data", ...} with the settings' key at the current UTC second;
    /// an empty signature when the text is not a JSON object or there is no usable key.
    static SignResult CalcSign(const std::string& envelopeText);
    /// The signing key from the settings; empty when "SignKey" is missing or not 32 hex digits.
    static std::string Key();
    /// True when the signing key setting is usable. The first call that finds it unusable
    /// reports it once as a configuration error (without the value).
    static bool CheckKey();
    /// True for 32 hexadecimal digits.
    static bool IsUsableKey(const std::string& key);
    /// Forgets that the key problem was reported (tests).
    static void ResetKeyReportForTests();
    /// The same with an explicit key.
    static SignResult CalcSign(const std::string& key, const std::string& envelopeText);
    /// HMAC-SHA1 hex of the canonical text of {"action": action, "data": data, "timestamp": timestamp}.
    static std::string Sign(const std::string& key, const JsonToken& action, const JsonToken& data,
                            const JsonToken& timestamp);
    /// The canonical text of {"action", "data", "timestamp"} that Sign signs.
    static std::string SignText(const JsonToken& action, const JsonToken& data, const JsonToken& timestamp);
    /// The canonical text of one value.
    static std::string GenParamStr(const JsonToken& token);
    /// SHA-1 of the UTF-8 bytes as 40 lower-case hex digits.
    static std::string Sha1(const std::string& text);
    /// HMAC-SHA1 keyed with the key's bytes over the text's bytes, as 40 lower-case hex digits.
    static std::string HmacSha1Hex(const std::string& key, const std::string& text);
    /// Whole seconds from 1970-01-01 00:00:00 UTC to now (engine clock), half a second to the even
    /// neighbour, on the server's clock (ServerClock's offset added).
    static std::string TimestampNow();
    /// Ordinal comparison of two UTF-8 texts by their UTF-16 code units.
    static bool OrdinalLess(const std::string& a, const std::string& b);
};
