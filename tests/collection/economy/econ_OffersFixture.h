#pragma once

// The economy fixture with two privilege ladders, level limits, muzzle-effect items and sign-in
// rewards: enough table for the shop's privileges and offers, the chest and the guide record.

#include "econ_BagFixture.h"

#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "collection/economy/PlayerTreasureChestProxy.h"
#include "data/config/ConfigTables.h"

namespace econ_test {

class OffersTest : public EconTest {
protected:
    /// Output ladder 101-103 and gun-sale ladder 201-203. Prices: the locked top gun-sale rung is
    /// the cheapest of all, 201 costs diamonds. Levels 1-2 allow 102 and 201, level 3 allows 103
    /// and 203, later levels 103 and 203 too; no level lists 202.
    void InstallTables() override
    {
        EconTest::InstallTables();
        auto privileges = std::make_shared<Configs::CfgPrivilege>();
        struct Rung {
            int id, type, currency, price;
            float proportion;
        };
        const Rung rungs[] = {{101, 1, 0, 1000, 0.1f},  {102, 1, 0, 2000, 0.2f}, {103, 1, 0, 3000, 0.3f},
                              {201, 2, 1, 1500, 0.05f}, {202, 2, 0, 2500, 0.1f}, {203, 2, 0, 400, 0.15f}};
        for (const Rung& r : rungs) {
            Configs::PrivilegeData row;
            row.id = r.id;
            row.privilegeType = r.type;
            row.currencyTpye = r.currency;
            row.expenses = engine::Decimal(r.price);
            row.proportion = r.proportion;
            privileges->Add(std::to_string(r.id), row);
        }
        GameConfigManager::Instance().CfgPrivilege = privileges;

        auto levels = std::make_shared<Configs::CfgPlayerLevel>(*GameConfigManager::Instance().CfgPlayerLevel);
        auto limited = std::make_shared<Configs::CfgPlayerLevel>();
        for (const auto& [key, row] : *levels) {
            Configs::PlayerLevelData copy = row;
            copy.privilegeLevel = row.id <= 2 ? std::vector<int32_t>{102, 201} : std::vector<int32_t>{103, 203};
            limited->Add(key, copy);
        }
        SetLevels(limited);

        // Muzzle effects 200001-200004 as items of type 10; the sign-in calendar gives 200004.
        // The base table's generic type-10 item is replaced by these.
        auto items = std::make_shared<Configs::CfgItemBase>();
        for (const auto& [key, row] : *GameConfigManager::Instance().CfgItemBase) {
            if (row.type != 10) items->Add(key, row);
        }
        for (int id = 200001; id <= 200004; ++id) {
            Configs::ItemBaseData row;
            row.id = id;
            row.type = 10;
            items->Add(std::to_string(id), row);
        }
        GameConfigManager::Instance().CfgItemBase = items;
        auto signIn = std::make_shared<Configs::CfgSignInReward>();
        Configs::SignInRewardData day;
        day.id = 1;
        day.itemId = {player_test::ItemIdOf(1), 200004};
        signIn->Add("1", day);
        GameConfigManager::Instance().CfgSignInReward = signIn;
    }

    static PlayerPrivilegeProxy& Privilege() { return *GameDB::Instance().PlayerPrivilegeProxy; }
    static PlayerShopProxy& Shop() { return *GameDB::Instance().PlayerShopProxy; }
    static PlayerTreasureChestProxy& Chest() { return *GameDB::Instance().PlayerTreasureChestProxy; }
    static PlayerGuideProxy& Guide() { return *GameDB::Instance().PlayerGuideProxy; }

    /// Counts an event while the test runs.
    struct EventCounter {
        explicit EventCounter(const char* name) : mName(name)
        {
            EventManger::Instance().Register(mName, EventFunc::Keyed(this, 0, [this](const engine::Args& args) {
                                                 ++count;
                                                 last = args;
                                             }));
        }
        ~EventCounter() { EventManger::Instance().Unregister(mName, EventFunc::Keyed(this, 0, {})); }
        const char* mName;
        int count = 0;
        engine::Args last;
    };
};

}  // namespace econ_test
