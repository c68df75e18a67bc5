#include "collection/CollectionModule.h"

#include "collection/PlayerGuideProxy.h"
#include "collection/PlayerMixProxy.h"
#include "collection/PlayerPrivilegeProxy.h"
#include "collection/PlayerShopProxy.h"
#include "collection/PlayerSpeedUpProxy.h"
#include "collection/PlayerSupplyProxy.h"
#include "collection/PlayerTreasureChestProxy.h"
#include "collection/SupplyFlyBox.h"
#include "data/player/GameDB.h"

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
}

void RegisterCollectionTypes()
{
    RegisterSupplyWidgetTypes();
}
