#pragma once
// What the reward tests count a payout by in the booted game: the gold the guns' own ticks
// credited meanwhile, a bag that produces nothing, and a test whose world, tick recorder and data
// folder go at its end.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include <gtest/gtest.h>

#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/GameWorld.h"

namespace gametest {

/// Gold the guns' own ticks credited since the recorder (of EVENT_ROLE_OUTPUT) started.
inline engine::Decimal TickedGold(const EventRecorder& outputs)
{
    engine::Decimal sum;
    for (const auto& args : outputs.calls) sum += engine::ArgDecimal(args, 1);
    return sum;
}

/// No gun produces: every coin counted comes from the rewards.
inline void EmptyBag()
{
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    for (int i = 0; i < 12; ++i)
        if (BagItem* slot = mix.GetBagByIndex(i)) slot->ClearGun();
}

/// Gold and diamonds a reward pays.
struct Payout {
    engine::Decimal gold;
    uint64_t diamonds = 0;
};

/// A test of one world at a time with the recorder of its guns' ticks; TearDown (also called
/// between the rows of a table) removes them and the world's data folder.
class PayoutTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        outputs.reset();
        world.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    std::unique_ptr<GameWorld> world;
    std::unique_ptr<EventRecorder> outputs;
    std::filesystem::path dir;
};

}  // namespace gametest
