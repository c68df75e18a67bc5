#pragma once

// A small economy on the headless host: the player-data fixture with a synthetic gun table, the
// idle-economy proxy registered, a player past the first-run guide, and helpers to run game time.

#include "data/player/PlayerBaseProxy.h"
#include "tests/data/player/player_TestSupport.h"

#include "collection/economy/BagItem.h"
#include "collection/CollectionModule.h"
#include "collection/HallHooks.h"
#include "collection/economy/PlayerMixProxy.h"
#include "engine/core/RandomSource.h"
#include "framework/services/EventName.h"
#include "engine/data/NumberText.h"
#include "framework/services/GameEvent.h"
#include "framework/services/TimerManager.h"

namespace econ_test {

/// Gun level g of the test table: gold price 1000 x g, output 10 x g per tick, merge experience
/// 5 x g, diamond price 10 x g.
inline engine::Decimal TestGoldCost(uint32_t g)
{
    return engine::Decimal(static_cast<int>(1000 * g));
}
inline engine::Decimal TestOutput(uint32_t g)
{
    return engine::Decimal(static_cast<int>(10 * g));
}

class EconTest : public player_test::PlayerTest {
protected:
    static constexpr int kGunLevels = 20;

    void SetUp() override
    {
        player_test::PlayerTest::SetUp();
        RegisterCollectionProxies();
        HallHooks::Reset();
        PlayerMixProxy::Seams() = PlayerMixProxy::Neighbours();
        engine::RandomSource::SeedGame(7);
    }

    void TearDown() override
    {
        HallHooks::Reset();
        PlayerMixProxy::Seams() = PlayerMixProxy::Neighbours();
        player_test::PlayerTest::TearDown();
    }

    void InstallTables() override
    {
        player_test::PlayerTest::InstallTables();
        auto weapons = std::make_shared<Configs::CfgWeapon>();
        for (int g = 1; g <= kGunLevels; ++g) {
            Configs::WeaponData row;
            row.id = g;
            row.goldCost = TestGoldCost(static_cast<uint32_t>(g));
            row.offline = TestOutput(static_cast<uint32_t>(g));
            row.experience = engine::Decimal(5 * g);
            row.diamondCost = 10 * g;
            weapons->Add(std::to_string(g), row);
        }
        GameConfigManager::Instance().CfgWeapon = weapons;
    }

    /// A new player past the first-run guide; edit lets a test change the record before the
    /// container starts.
    PlayerSimpleData& StartPlayer(const std::function<void(PlayerSimpleData&)>& edit = {})
    {
        ClientDataManager::Instance().InitNewPlayer();
        PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
        rec.GuideStep = 4;
        if (edit) edit(rec);
        GameDB::Instance().Init();
        return rec;
    }

    static PlayerMixProxy& Mix() { return *GameDB::Instance().PlayerMixProxy; }
    static PlayerBaseProxy& Base() { return *GameDB::Instance().PlayerBaseProxy; }

    /// Runs frames until seconds of game time have passed.
    void RunSeconds(double seconds)
    {
        const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
        for (int i = 0; i < frames; ++i) mHost->Step();
    }

    /// A bag text: slots 0..count-1 unlocked holding the given guns (0 = empty), the rest locked.
    static std::string BagText(const std::vector<uint32_t>& guns, int unlocked, double birth = 0.0)
    {
        std::string text;
        for (int i = 0; i < 12; ++i) {
            if (i > 0) text += '|';
            const uint32_t gun = i < static_cast<int>(guns.size()) ? guns[static_cast<size_t>(i)] : 0;
            text += std::to_string(i) + "," + std::to_string(gun) + "," + (gun ? engine::DoubleToString(birth) : "0") + "," +
                    (i < unlocked ? "True" : "False");
        }
        return text;
    }
};

}  // namespace econ_test
