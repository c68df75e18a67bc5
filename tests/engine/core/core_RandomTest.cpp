// The seeded and the cryptographic random sources, their ranges and the swap of the shared ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/CryptoRandom.h"
#include "engine/core/LayerMask.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SeededRandom.h"

using namespace engine;

namespace {

/// Hands out a fixed list of raw numbers, then repeats the last.
class ScriptedSource : public RandomSource {
public:
    explicit ScriptedSource(std::vector<uint32_t> values) : mValues(std::move(values)) {}
    uint32_t NextUInt() override { return mValues[mAt < mValues.size() - 1 ? mAt++ : mAt]; }

private:
    std::vector<uint32_t> mValues;
    size_t mAt = 0;
};

TEST(RandomSourceTest, ASeedGivesTheSameSequenceEverywhere)
{
    // Written down once from this generator: any compiler or library must give the same numbers.
    SeededRandom a(12345);
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(a.NextUInt());
    EXPECT_EQ(first, (std::vector<uint32_t>{2314518269u, 2498321016u, 2055377852u, 4042509560u, 1267802836u}));
    SeededRandom b(12345);
    for (uint32_t v : first) EXPECT_EQ(b.NextUInt(), v);
    b.Seed(12345);
    EXPECT_EQ(b.NextUInt(), first[0]);
    SeededRandom c(12346);
    EXPECT_NE(c.NextUInt(), first[0]);
    SeededRandom zero(0);  // seed 0 is a live state too
    EXPECT_NE(zero.NextUInt() | zero.NextUInt(), 0u);
}

TEST(RandomSourceTest, RangesStayInsideAndCoverEveryValue)
{
    SeededRandom r(7);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        const int32_t v = r.Range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++counts[static_cast<size_t>(v)];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);  // about 5 sigma
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = r.Range(-3, 2);
        ASSERT_TRUE(v >= -3 && v < 2) << v;
        const float f = r.Range(-2.0f, 2.0f);
        ASSERT_TRUE(f >= -2.0f && f < 2.0f) << f;
        const float u = r.Value();
        ASSERT_TRUE(u >= 0.0f && u < 1.0f) << u;
    }
    // Empty and reversed ranges give their minimum; the full int range works.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    const int32_t wide = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomSourceTest, RangeEndsFollowTheRawNumbers)
{
    // The smallest raw number gives the minimum, the largest the last value below the maximum.
    ScriptedSource low({0u});
    EXPECT_EQ(low.Range(10, 26), 10);  // a span dividing 2^32 rejects nothing
    EXPECT_EQ(low.Value(), 0.0f);
    ScriptedSource high({0xFFFFFFFFu});
    EXPECT_EQ(high.Range(10, 20), 19);
    EXPECT_LT(high.Value(), 1.0f);
    EXPECT_LT(high.Range(0.0f, 1.0f), 1.0f);
    // A raw number in the short end of a span that does not divide 2^32 is drawn again.
    ScriptedSource biased({0u, 0x80000000u});
    EXPECT_EQ(biased.Range(0, 3), 1);
}

TEST(RandomSourceTest, SharedSourcesCanBeSwappedAndComeBack)
{
    RandomSource::SeedGame(99);
    const uint32_t expected = SeededRandom(99).NextUInt();
    ScriptedSource scripted({4u, 5u});
    {
        ScopedRandomSource swap(ScopedRandomSource::Which::Game, scripted);
        EXPECT_EQ(RandomSource::Game().NextUInt(), 4u);
        ScopedRandomSource swapCrypto(ScopedRandomSource::Which::Crypto, scripted);
        EXPECT_EQ(RandomSource::Crypto().NextUInt(), 5u);
    }
    EXPECT_EQ(RandomSource::Game().NextUInt(), expected);
    // A world reset starts the game's source from seed 0 again.
    Runtime::Reset();
    EXPECT_EQ(RandomSource::Game().NextUInt(), SeededRandom(0).NextUInt());
}

TEST(RandomSourceTest, CryptoSourceGivesFreshBytes)
{
    std::array<uint8_t, 32> a{}, b{};
    ASSERT_TRUE(CryptoRandom::Bytes(a.data(), a.size()));
    ASSERT_TRUE(CryptoRandom::Bytes(b.data(), b.size()));
    EXPECT_NE(a, b);
    std::set<uint32_t> seen;
    for (int i = 0; i < 100; ++i) seen.insert(RandomSource::Crypto().NextUInt());
    EXPECT_GT(seen.size(), 95u);
    const int32_t v = RandomSource::Crypto().Range(1, 7);
    EXPECT_TRUE(v >= 1 && v < 7);
}

TEST(LayerMaskTest, DefinedLayersSurviveResetsAndRefuseClashes)
{
    EXPECT_TRUE(LayerMask::DefineLayers({{20, "TestHit"}, {21, "TestDebris"}}));
    EXPECT_TRUE(LayerMask::DefineLayers({{20, "TestHit"}}));  // the same again is fine
    LayerMask::SetLayerName(22, "Scratch");
    LayerMask::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("TestHit"), 20);
    EXPECT_EQ(LayerMask::NameToLayer("TestDebris"), 21);
    EXPECT_EQ(LayerMask::NameToLayer("Scratch"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_FALSE(LayerMask::DefineLayers({{20, "Other"}}));    // number taken
    EXPECT_FALSE(LayerMask::DefineLayers({{23, "TestHit"}}));  // name taken
    EXPECT_FALSE(LayerMask::DefineLayers({{5, "NotUI"}}));     // built-in
    EXPECT_FALSE(LayerMask::DefineLayers({{32, "Out"}}));
    EXPECT_EQ(LayerMask::NameToLayer("Other"), -1);
    EXPECT_EQ(LayerMask::GetMask({"TestHit", "TestDebris"}), (1u << 20) | (1u << 21));
}

}  // namespace
