#pragma once
#include <cstdint>

namespace engine {

/// A source of random 32-bit numbers with the ranges built on it. Two shared sources exist: the
/// game's seedable one (rolls that tests replay) and the cryptographic one (draws that must not be
/// guessed); tests swap either for their own.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// The next raw 32-bit number.
    virtual uint32_t NextUInt() = 0;

    /// Integer in [minInclusive, maxExclusive), every value equally likely; min when the range is
    /// empty or reversed.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// Float in [minInclusive, maxExclusive); min when the range is empty or reversed.
    float Range(float minInclusive, float maxExclusive);
    /// Float in [0, 1) with 24 bits of resolution.
    float Value();

    /// The game's shared seedable source (a SeededRandom unless a test swapped it).
    static RandomSource& Game();
    /// The shared cryptographic source (a CryptoRandom unless a test swapped it).
    static RandomSource& Crypto();
    /// Replaces the game's source; nullptr puts the built-in one back. The caller keeps ownership.
    static void SetGame(RandomSource* source);
    /// Replaces the cryptographic source; nullptr puts the built-in one back.
    static void SetCrypto(RandomSource* source);
    /// Reseeds the built-in seedable source (the start of every run and every world reset).
    static void SeedGame(uint64_t seed);
};

/// Swaps a shared source for the lifetime of the object (tests).
class ScopedRandomSource {
public:
    enum class Which { Game, Crypto };
    ScopedRandomSource(Which which, RandomSource& source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    Which mWhich;
    RandomSource* mPrevious;
};

}  // namespace engine
