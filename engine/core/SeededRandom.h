#pragma once
#include <cstdint>

#include "engine/core/RandomSource.h"

namespace engine {

/// A seeded generator (xoshiro128** over a splitmix64-expanded seed): integer arithmetic only, so
/// a seed gives the same sequence with every compiler, library and machine.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed = 0) { Seed(seed); }
    /// Restarts the sequence of the seed.
    void Seed(uint64_t seed);
    uint32_t NextUInt() override;

private:
    uint32_t mState[4] = {};
};

}  // namespace engine
