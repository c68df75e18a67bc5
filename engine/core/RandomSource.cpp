/*
 * Turns raw 32-bit draws into ranged integers and floats, and hands out two shared sources. Each
 * shared source is a pointer that overrides a built-in object created on first use; null selects
 * the built-in. Replacements are not owned, so they must live as long as they are set.
 */
#include "engine/core/RandomSource.h"

#include "engine/core/CryptoRandom.h"
#include "engine/core/SeededRandom.h"

namespace engine {
namespace {

SeededRandom& BuiltinGame()
{
    static SeededRandom source(0);
    return source;
}

CryptoRandom& BuiltinCrypto()
{
    static CryptoRandom source;
    return source;
}

RandomSource* gGame = nullptr;
RandomSource* gCrypto = nullptr;

}  // namespace

int32_t RandomSource::Range(int32_t minInclusive, int32_t maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-shift with rejection of the short end: no modulo bias.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span, the number of low values to reject. For span 6 it is 4, so low
        // values 0 to 3 are drawn again. Testing low < span first usually saves the modulo.
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float RandomSource::Value()
{
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216, just below 1.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float RandomSource::Range(float minInclusive, float maxExclusive)
{
    // Written as a negation so that a NaN bound also returns minInclusive.
    if (!(maxExclusive > minInclusive)) return minInclusive;
    const float r = minInclusive + (maxExclusive - minInclusive) * Value();
    // Rounding of the product may reach the upper end; keep it out.
    return r < maxExclusive ? r : minInclusive;
}

RandomSource& RandomSource::Game()
{
    return gGame ? *gGame : BuiltinGame();
}
RandomSource& RandomSource::Crypto()
{
    return gCrypto ? *gCrypto : BuiltinCrypto();
}
void RandomSource::SetGame(RandomSource* source)
{
    gGame = source;
}
void RandomSource::SetCrypto(RandomSource* source)
{
    gCrypto = source;
}
void RandomSource::SeedGame(uint64_t seed)
{
    // Reaches the built-in source even while a replacement is set.
    BuiltinGame().Seed(seed);
}

ScopedRandomSource::ScopedRandomSource(Which which, RandomSource& source)
    : mWhich(which), mPrevious(which == Which::Game ? gGame : gCrypto)
{
    (which == Which::Game ? gGame : gCrypto) = &source;
}

ScopedRandomSource::~ScopedRandomSource()
{
    (mWhich == Which::Game ? gGame : gCrypto) = mPrevious;
}

}  // namespace engine
