#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/RandomSource.h"

namespace engine {

/// Random numbers from the system's cryptographic generator.
class CryptoRandom : public RandomSource {
public:
    /// Fills out with n cryptographic random bytes; false when the generator failed.
    static bool Bytes(uint8_t* out, size_t n);
    /// Four bytes of Bytes; should the generator ever fail, the game's seedable source stands in
    /// (a roll is never refused).
    uint32_t NextUInt() override;
};

}  // namespace engine
