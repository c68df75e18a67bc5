/*
 * Signs texts with HMAC-SHA1, checks such signatures and makes random hex tokens. Verify does not
 * decode the given signature: it signs the text again with Sign and compares the two hex strings.
 * Sign and RandomHex both end in ToHex, and both report failure as an empty string, so callers
 * must test for that. No state is kept between calls.
 */
#include "server/RequestSigner.h"

#include <cctype>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace server {

namespace {

// The high half of each byte comes first, so 0x2F gives "2f" and count bytes give 2 * count
// digits.
std::string ToHex(const unsigned char* bytes, std::size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string RequestSigner::Sign(std::string_view key, std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A zero-length key still needs a valid pointer.
    static const unsigned char kEmpty = 0;
    const void* keyData = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
    const auto* textData = text.empty() ? &kEmpty : reinterpret_cast<const unsigned char*>(text.data());
    // HMAC writes the digest's real size to length: 20 bytes for SHA-1, hence 40 digits.
    if (HMAC(EVP_sha1(), keyData, static_cast<int>(key.size()), textData, text.size(), digest, &length) == nullptr) {
        return {};
    }
    return ToHex(digest, length);
}

bool RequestSigner::Verify(std::string_view key, std::string_view text, std::string_view signature)
{
    const std::string expected = Sign(key, text);
    // An empty result means that signing failed and must not match an empty signature. The sizes
    // must agree because the comparison below reads expected.size() bytes from both strings.
    if (expected.empty() || signature.size() != expected.size()) {
        return false;
    }
    // Sign gives lower-case digits, so a copy of the signature is folded to match.
    std::string given(signature);
    for (char& c : given) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

std::string RequestSigner::RandomHex(std::size_t byteCount)
{
    std::vector<unsigned char> bytes(byteCount);
    // Zero bytes asked for also gives an empty string, the same as a failure.
    if (byteCount == 0 || RAND_bytes(bytes.data(), static_cast<int>(byteCount)) != 1) {
        return {};
    }
    return ToHex(bytes.data(), bytes.size());
}

bool RequestSigner::IsLowerHex(std::string_view text, std::size_t count)
{
    if (text.size() != count) {
        return false;
    }
    // Upper-case digits are refused here, unlike in Verify.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace server
