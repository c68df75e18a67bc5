/*
 * Keeps one process-wide xorshift state and derives the integer and float draws from it. Each draw
 * goes through NextUInt, which moves the state one step, so the order of draws decides the
 * results. Saving the state and setting it again replays the same numbers.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
Random::State& St()
{
    // Filled as InitState(0) would do it: s0 = 0, s1 = 1, s2 = 1812433254. The added 1 keeps the
    // words from all being zero, a state in which xorshift would return 0 forever.
    static Random::State s = [] {
        Random::State init;
        uint32_t x = 0;
        init.s0 = x;
        init.s1 = x = 1812433253u * x + 1u;
        init.s2 = x = 1812433253u * x + 1u;
        init.s3 = 1812433253u * x + 1u;
        return init;
    }();
    return s;
}
}  // namespace

void Random::InitState(int32_t seed)
{
    auto& s = St();
    uint32_t x = static_cast<uint32_t>(seed);
    s.s0 = x;
    s.s1 = x = 1812433253u * x + 1u;
    s.s2 = x = 1812433253u * x + 1u;
    s.s3 = 1812433253u * x + 1u;
}

Random::State Random::state()
{
    return St();
}
void Random::SetState(const State& s)
{
    St() = s;
}

uint32_t Random::NextUInt()
{
    auto& s = St();
    uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::value()
{
    // 23 bits over [0, 1] inclusive of both ends.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive)
{
    // Returns without a draw, so the sequence does not advance.
    if (minInclusive == maxExclusive) return minInclusive;
    if (minInclusive < maxExclusive) {
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + NextUInt() % span);
    }
    // Reversed range: a value in (max, min].
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(minInclusive) - maxExclusive);
    // Range(5, 2) has span 3 and subtracts 0 to 2, which gives 5, 4 or 3.
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) - NextUInt() % span);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    float t = value();
    float r = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding must not step outside the range.
    float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}

}  // namespace engine
