#pragma once

#include <string>
#include <string_view>

namespace server {

/// HMAC-SHA1 signatures of canonical request texts, and random tokens for sessions.
class RequestSigner {
public:
    /// HMAC-SHA1 keyed with the key's UTF-8 bytes over the text, as 40 lower-case hex digits.
    static std::string Sign(std::string_view key, std::string_view text);
    /// True when the given signature (hex, any letter case) matches; compared in constant time.
    static bool Verify(std::string_view key, std::string_view text, std::string_view signature);
    /// A random token of byteCount bytes as lower-case hex; empty when the random source fails.
    static std::string RandomHex(std::size_t byteCount);
    /// True when text is exactly count characters of 0-9 and a-f.
    static bool IsLowerHex(std::string_view text, std::size_t count);
};

}  // namespace server
