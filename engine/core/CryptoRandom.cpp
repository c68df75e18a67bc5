#include "engine/core/CryptoRandom.h"

#include <climits>

#include <openssl/rand.h>

namespace engine {

bool CryptoRandom::Bytes(uint8_t* out, size_t n)
{
    while (n > 0) {
        // RAND_bytes takes an int length, so larger requests go in pieces. On failure `out` may be
        // partly filled.
        const int chunk = n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
        if (RAND_bytes(out, chunk) != 1) return false;
        out += chunk;
        n -= static_cast<size_t>(chunk);
    }
    return true;
}

uint32_t CryptoRandom::NextUInt()
{
    uint8_t b[4];
    if (!Bytes(b, sizeof b)) return Game().NextUInt();
    // The first byte is the lowest: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace engine
