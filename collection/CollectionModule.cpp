/*
 * Start-up wiring of the gun collection: proxies go to the player-data container, view types to
 * the type registry, and hooks to the game code that calls into the collection. The functions
 * share no state here and mostly forward to the modules that own it.
 */
#include "collection/CollectionModule.h"

#include "collection/board/FlyEffect.h"
#include "collection/guide/GuideModule.h"
#include "collection/viewer/GunViewerModule.h"
#include "collection/board/GunBagView.h"
#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "collection/economy/PlayerTreasureChestProxy.h"
#include "collection/board/SupplyFlyBox.h"
#include "data/player/GameDB.h"
#include "sdk/video/PlayerPopAdsProxy.h"

void RegisterCollectionProxies()
{
    // Registering again only replaces the factory, so a second call changes nothing.
    GameDB::RegisterProxy(&GameDB::PlayerMixProxy);
    GameDB::RegisterProxy(&GameDB::PlayerGuideProxy);
    GameDB::RegisterProxy(&GameDB::PlayerPrivilegeProxy);
    GameDB::RegisterProxy(&GameDB::PlayerShopProxy);
    GameDB::RegisterProxy(&GameDB::PlayerSpeedUpProxy);
    GameDB::RegisterProxy(&GameDB::PlayerSupplyProxy);
    GameDB::RegisterProxy(&GameDB::PlayerTreasureChestProxy);
    GameDB::RegisterProxy(&GameDB::PlayerPendantProxy);
}

void RegisterCollectionTypes()
{
    RegisterSupplyWidgetTypes();
    RegisterGuideTypes();
    RegisterBoardTypes();
    RegisterGunViewerTypes();
}

// Empties the hall's hook table too, so hooks installed there are gone until they are installed
// again.
void ResetCollectionStatics()
{
    FlyEffect::Reset();
    HallHooks::Reset();
    // Assigning a default-made set drops every neighbour that was replaced.
    PlayerMixProxy::Seams() = PlayerMixProxy::Neighbours();
}

void InstallCollectionHooks()
{
    FlyEffect::Install();
    InstallGuideHooks();
    InstallGunViewerHooks();
    PlayerPopAdsProxy::GunBuyCostOnlyGold = [](uint32_t gunId, bool isPrivilege) -> std::optional<engine::Decimal> {
        // Checked at each call, because the hook can be installed before the container has made
        // its proxies. An empty result tells the caller there is no price, which differs from a
        // price of 0.
        if (!GameDB::HasInstance() || !GameDB::Instance().PlayerMixProxy) {
            return std::nullopt;
        }
        return GameDB::Instance().PlayerMixProxy->GetGunBuyCostOnlyGold(gunId, isPrivilege);
    };
}
