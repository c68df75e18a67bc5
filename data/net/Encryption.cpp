/*
 * Turns a request envelope into a timestamp and a signature. CalcSign takes the stamp, parses the
 * envelope and wraps its op, its data and the stamp as tokens; Sign joins their canonical texts
 * through SignText, GenParamStr and the recursive Canon, and HmacSha1Hex hashes the result. Each
 * token carries its document and JSON pointer down the recursion, so that NumberText can look up
 * how a number was written. The key is read from the settings and checked for its form at each
 * use.
 */
#include "data/net/Encryption.h"

#include "data/net/ServerClock.h"
#include "engine/data/Clock.h"
#include "engine/data/Json.h"
#include "engine/data/Utf16.h"
#include "engine/settings/Settings.h"
#include "framework/services/Log.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

// Atomic, so that CheckKey reports once even when several threads find the key unusable together.
std::atomic<bool> gKeyReported{false};

std::string Hex(const unsigned char* bytes, unsigned int length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2u);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x0A gives "0a", so leading zeros stay and each byte takes two
        // characters.
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string NumberText(const engine::Json& node, const engine::JsonDocument* doc, const std::string& pointer)
{
    // The kept text goes first because printing a parsed number again may change its form, such as
    // 1.50 to 1.5, and the signed text would then differ from the body. The fallbacks serve tokens
    // without a document and pointers with no kept text.
    if (doc != nullptr) {
        if (const std::string* kept = doc->NumberTextAt(pointer)) {
            return *kept;
        }
    }
    if (node.is_number_float()) {
        return engine::JsonDoubleText(node.get<double>());
    }
    return node.dump();
}

std::string Canon(const engine::Json& node, const engine::JsonDocument* doc, const std::string& pointer)
{
    // Tested before the type switch, so a value that JsonIsDecimal accepts is written by DumpJson
    // and does not reach NumberText.
    if (engine::JsonIsDecimal(node)) {
        return engine::DumpJson(node);
    }
    switch (node.type()) {
    case engine::Json::value_t::object: {
        std::vector<std::pair<std::string, const engine::Json*>> pairs;
        for (auto it = node.begin(); it != node.end(); ++it) {
            pairs.emplace_back(it.key(), &it.value());
        }
        // Sorting makes the text independent of the key order in the body. Nested objects get no
        // brackets: {"b":1,"a":{"d":2,"c":3}} becomes a=c=3&d=2&b=1.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return Encryption::OrdinalLess(a.first, b.first); });
        std::string out;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0) {
                out += '&';
            }
            out += pairs[i].first;
            out += '=';
            out += Canon(*pairs[i].second, doc, engine::JsonPointerChild(pointer, pairs[i].first));
        }
        return out;
    }
    case engine::Json::value_t::array: {
        // Elements sort by their text, booleans as "True"/"False", but are written as they are.
        std::vector<std::pair<std::string, std::string>> items;
        for (std::size_t i = 0; i < node.size(); ++i) {
            const engine::Json& element = node[i];
            // Here i is still the element's place in the document, so the pointer must be built
            // before the sort moves the texts.
            std::string text = Canon(element, doc, engine::JsonPointerChild(pointer, i));
            std::string key = element.is_boolean() ? (element.get<bool>() ? "True" : "False") : text;
            items.emplace_back(std::move(key), std::move(text));
        }
        // The order is by text, not by value: [10, 9] gives 10&9. With the capitalised key, [true,
        // "a", "Z"] gives true&Z&a; sorted by its written text, true would come last.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return Encryption::OrdinalLess(a.first, b.first); });
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                out += '&';
            }
            out += items[i].second;
        }
        return out;
    }
    case engine::Json::value_t::string: return node.get<std::string>();
    case engine::Json::value_t::boolean: return node.get<bool>() ? "true" : "false";
    case engine::Json::value_t::number_integer:
    case engine::Json::value_t::number_unsigned:
    case engine::Json::value_t::number_float: return NumberText(node, doc, pointer);
    case engine::Json::value_t::null: return "null";
    default: Log::PlatformLog(LogType::Error, "error, token: " + node.dump()); return "null";
    }
}

}  // namespace

bool Encryption::OrdinalLess(const std::string& a, const std::string& b)
{
    // Byte order of UTF-8 equals code point order; UTF-16 order differs only past U+FFFF.
    const bool ascii = std::all_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
                       std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return a < b;
    }
    // U+1F600 shows the difference: its first UTF-16 unit D83D sorts before U+FF01, though its
    // first UTF-8 byte F0 is above EF.
    return engine::Utf8ToUtf16(a) < engine::Utf8ToUtf16(b);
}

std::string Encryption::GenParamStr(const JsonToken& token)
{
    if (token.node == nullptr) {
        return "null";
    }
    return Canon(*token.node, token.doc, token.pointer);
}

// An action "login", data {"b":2,"a":1} and stamp "100" give
// action=login&data=a=1&b=2&timestamp=100.
std::string Encryption::SignText(const JsonToken& action, const JsonToken& data, const JsonToken& timestamp)
{
    // Same as the canonical text of the three-key object: its keys are already in ordinal order.
    return "action=" + GenParamStr(action) + "&data=" + GenParamStr(data) + "&timestamp=" + GenParamStr(timestamp);
}

std::string Encryption::Sign(const std::string& key, const JsonToken& action, const JsonToken& data,
                             const JsonToken& timestamp)
{
    return HmacSha1Hex(key, SignText(action, data, timestamp));
}

std::string Encryption::HmacSha1Hex(const std::string& key, const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char kEmpty = 0;
    const unsigned char* keyBytes = key.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(key.data());
    // The digest length comes back as 20 for SHA-1, hence 40 digits. If HMAC fails, the result is
    // an empty text.
    if (HMAC(EVP_sha1(), keyBytes, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
             text.size(), digest, &length) == nullptr) {
        return {};
    }
    return Hex(digest, length);
}

std::string Encryption::Sha1(const std::string& text)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, SHA_DIGEST_LENGTH);
}

std::string Encryption::TimestampNow()
{
    constexpr int64_t kEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since 0001-01-01
    constexpr int64_t kTicksPerSecond = 10000000LL;
    // A clock before 1970 counts as 0, which also keeps the remainder below from being negative.
    const int64_t ticks = std::max<int64_t>(0, engine::Clock::UtcNowTicks() - kEpochTicks);
    int64_t seconds = ticks / kTicksPerSecond;
    const int64_t rest = ticks % kTicksPerSecond;
    // An exact half goes up only from an odd second: 10.5 stays 10, while 11.5 becomes 12.
    if (rest > kTicksPerSecond / 2 || (rest == kTicksPerSecond / 2 && (seconds % 2) != 0)) {
        ++seconds;
    }
    // The server checks stamps against its own clock: a device clock it told us is off is corrected.
    return std::to_string(std::max<int64_t>(0, seconds + ServerClock::OffsetSeconds()));
}

std::string Encryption::Key()
{
    std::string key = engine::Settings::Global().GetChecked("SignKey");
    // A malformed key is turned into an empty one, so callers need only test for empty.
    return IsUsableKey(key) ? key : std::string();
}

bool Encryption::IsUsableKey(const std::string& key)
{
    // Only the form is checked. The key is later used as its 32 characters, not decoded to 16
    // bytes, so the case of its letters changes the signature.
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

bool Encryption::CheckKey()
{
    if (!Key().empty()) {
        return true;
    }
    // exchange returns the previous value, so only the call that first sets the flag writes the
    // log line.
    if (!gKeyReported.exchange(true)) {
        Log::PlatformLog(LogType::Error,
                         "Encryption: the signing key setting (SignKey) is missing or malformed; "
                         "no request is sent to the game server this run");
    }
    return false;
}

void Encryption::ResetKeyReportForTests()
{
    gKeyReported = false;
}

Encryption::SignResult Encryption::CalcSign(const std::string& envelopeText)
{
    const std::string key = Key();
    if (key.empty()) {
        // Signing with an empty key would only earn 401s from the server.
        SignResult result;
        result.timestamp = TimestampNow();
        return result;
    }
    return CalcSign(key, envelopeText);
}

Encryption::SignResult Encryption::CalcSign(const std::string& key, const std::string& envelopeText)
{
    SignResult result;
    // Taken once and before parsing: the signed stamp and the returned one are the same text, and
    // it is filled even when the signature stays empty.
    result.timestamp = TimestampNow();
    // Parsing keeps each number's text, and strings stay strings (no date recognition).
    engine::JsonDocument doc;
    if (!engine::JsonDocument::Parse(envelopeText, doc) || !doc.root.is_object()) {
        return result;
    }
    // A missing op or data is signed as "null", just like an explicit null. Tokens hold plain
    // pointers, so what they point to must outlive the Sign call.
    static const engine::Json kNull;
    auto op = doc.root.find("op");
    auto data = doc.root.find("data");
    const engine::Json timestampNode = result.timestamp;
    JsonToken action{op != doc.root.end() ? &*op : &kNull, &doc, "/op"};
    JsonToken dataToken{data != doc.root.end() ? &*data : &kNull, &doc, "/data"};
    // The stamp is a JSON string of its own, outside the envelope, so it has no document or
    // pointer.
    JsonToken timestamp{&timestampNode, nullptr, ""};
    result.signature = Sign(key, action, dataToken, timestamp);
    return result;
}
