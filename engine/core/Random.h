#pragma once
#include <cstdint>

namespace engine {

/// The game's seedable random source (xorshift128): the same seed gives the same sequence on
/// every run and machine.
class Random {
public:
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };
    static void InitState(int32_t seed);
    static State state();
    static void SetState(const State& s);
    /// Integer in [minInclusive, maxExclusive); min when the range is empty; with max < min a
    /// value in (max, min].
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// Float in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1], both ends included.
    static float value();
    /// The next raw 32-bit number.
    static uint32_t NextUInt();
};

}  // namespace engine
