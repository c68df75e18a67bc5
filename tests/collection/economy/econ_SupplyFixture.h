#pragma once

// The supply and speed-up rules on the small economy: a scripted random source, an ordered record
// of the boost events, and a bag with a chosen number of free slots.

#include "econ_BagFixture.h"

#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/player/PlayerKVProxy.h"

namespace econ_test {

/// A random source that always gives the same raw number: 0 draws the bottom of every range,
/// 0xFFFFFFFF the top.
class FixedRandom : public engine::RandomSource {
public:
    explicit FixedRandom(uint32_t value) : mValue(value) {}
    uint32_t NextUInt() override { return mValue; }
    void Set(uint32_t value) { mValue = value; }

private:
    uint32_t mValue;
};

class SupplyTest : public EconTest {
protected:
    void SetUp() override
    {
        mWeights = AppConst::SupplyRandomProbaility;
        mRandomInterval = AppConst::SupplyRandomInterval;
        EconTest::SetUp();
        // Gun offers only, unless a test says otherwise.
        AppConst::SupplyRandomProbaility = {{KongTouSupplyType::Gun, 1}};
    }
    void TearDown() override
    {
        EconTest::TearDown();
        AppConst::SupplyRandomProbaility = mWeights;
        AppConst::SupplyRandomInterval = mRandomInterval;
    }

    static PlayerSupplyProxy& Supply() { return *GameDB::Instance().PlayerSupplyProxy; }
    static PlayerSpeedUpProxy& SpeedUp() { return *GameDB::Instance().PlayerSpeedUpProxy; }
    static PlayerKVProxy& KV() { return *GameDB::Instance().PlayerKVProxy; }

    /// Names (and first double argument) of the listed events in the order they were raised.
    std::vector<std::string>& Record(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::string n = name;
            EventManger::Instance().Register(
                name, EventFunc::Keyed(this, mTag++, [this, n](const engine::Args& a) {
                    mOrder.push_back(a.empty() ? n : n + " " + engine::DoubleToString(engine::ArgDouble(a, 0)));
                }));
        }
        return mOrder;
    }

    /// Slots 0..unlocked-1 unlocked, all of them holding a level-1 gun except the last `free`.
    static std::string BagWithFree(int unlocked, int free, uint32_t gun = 1)
    {
        std::vector<uint32_t> guns(static_cast<size_t>(unlocked - free), gun);
        return BagText(guns, unlocked, 1.0);
    }

    /// Keeps the random drop out of a test's free slots.
    static void NoRandomDrop() { AppConst::SupplyRandomInterval = 1000000; }

    std::vector<SupplyRandomProbabilityItem> mWeights;
    int32_t mRandomInterval = 0;
    std::vector<std::string> mOrder;
    int mTag = 0;
};

}  // namespace econ_test
