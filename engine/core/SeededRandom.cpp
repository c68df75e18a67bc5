/*
 * Turns a 64-bit seed into four 32-bit state words and steps them with integer operations alone,
 * one result per step.
 */
#include "engine/core/SeededRandom.h"

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x)
{
    // Advances the caller's x, so the two calls in Seed return different words.
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void SeededRandom::Seed(uint64_t seed)
{
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    mState[0] = static_cast<uint32_t>(a);
    mState[1] = static_cast<uint32_t>(a >> 32);
    mState[2] = static_cast<uint32_t>(b);
    mState[3] = static_cast<uint32_t>(b >> 32);
    if ((mState[0] | mState[1] | mState[2] | mState[3]) == 0) mState[0] = 1;  // the one dead state
}

uint32_t SeededRandom::NextUInt()
{
    // Taken before the step changes mState[1]: a word of 1 gives 5, rotated to 640, times 9 is
    // 5760.
    const uint32_t result = Rotl(mState[1] * 5u, 7) * 9u;
    const uint32_t t = mState[1] << 9;
    // Order matters: later xors read words already updated above.
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = Rotl(mState[3], 11);
    return result;
}

}  // namespace engine
