#include "collection/CollectionModule.h"

#include "collection/FlyEffect.h"
#include "collection/GuideModule.h"
#include "collection/GunViewerModule.h"
#include "collection/GunBagView.h"
#include "collection/HallHooks.h"
#include "collection/PlayerGuideProxy.h"
#include "collection/PlayerMixProxy.h"
#include "collection/PlayerPendantProxy.h"
#include "collection/PlayerPrivilegeProxy.h"
#include "collection/PlayerShopProxy.h"
#include "collection/PlayerSpeedUpProxy.h"
#include "collection/PlayerSupplyProxy.h"
#include "collection/PlayerTreasureChestProxy.h"
#include "collection/SupplyFlyBox.h"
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

void InstallCollectionHooks()
{
    FlyEffect::Install();
    InstallGuideHooks();
    InstallGunViewerHooks();
    PlayerPopAdsProxy::GunBuyCostOnlyGold = [](uint32_t gunId, bool isPrivilege) -> std::optional<engine::Decimal> {
        if (!GameDB::HasInstance() || !GameDB::Instance().PlayerMixProxy) {
            return std::nullopt;
        }
        return GameDB::Instance().PlayerMixProxy->GetGunBuyCostOnlyGold(gunId, isPrivilege);
    };
}
