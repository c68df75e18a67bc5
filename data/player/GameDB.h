#pragma once

#include <memory>

#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerGuideProxy.h"
#include "data/player/PlayerMixProxy.h"
#include "data/player/PlayerTaskProxy.h"
#include "data/player/PlayerSignProxy.h"
#include "data/player/PlayerSpeedUpProxy.h"
#include "data/player/PlayerSupplyProxy.h"
#include "data/player/PlayerLuckDrawProxy.h"
#include "data/player/PlayerBattleProxy.h"
#include "data/player/PlayerPrivilegeProxy.h"
#include "data/player/PlayerShopProxy.h"
#include "data/player/PlayerChallengeProxy.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "data/player/PlayerBeginProxy.h"
#include "data/player/StageElementProxy.h"
#include "data/player/SdkProxyFactory.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/PlayerTreasureChestProxy.h"
#include "data/player/PlayerPendantProxy.h"
#include "framework/SingleManger.h"

/// The container of the player-data proxies. Declaration order is the creation, Init and
/// Uninit order: a proxy may rely on the ones before it being initialised.
class GameDB : public SingleManger<GameDB> {
public:
    std::shared_ptr<::PlayerBaseProxy> PlayerBaseProxy;
    std::shared_ptr<::PlayerKVProxy> PlayerKVProxy;
    std::shared_ptr<::PlayerGuideProxy> PlayerGuideProxy;
    std::shared_ptr<::PlayerMixProxy> PlayerMixProxy;
    std::shared_ptr<::PlayerTaskProxy> PlayerTaskProxy;
    std::shared_ptr<::PlayerSignProxy> PlayerSignProxy;
    std::shared_ptr<::PlayerSpeedUpProxy> PlayerSpeedUpProxy;
    std::shared_ptr<::PlayerSupplyProxy> PlayerSupplyProxy;
    std::shared_ptr<::PlayerLuckDrawProxy> PlayerLuckDrawProxy;
    std::shared_ptr<::PlayerBattleProxy> PlayerBattleProxy;
    std::shared_ptr<::PlayerPrivilegeProxy> PlayerPrivilegeProxy;
    std::shared_ptr<::PlayerShopProxy> PlayerShopProxy;
    std::shared_ptr<DataInterface> PlayerVideoProxy;  // made by the ads layer
    std::shared_ptr<::PlayerChallengeProxy> PlayerChallengeProxy;
    std::shared_ptr<::PlayerFreeGoldProxy> PlayerFreeGoldProxy;
    std::shared_ptr<::PlayerBeginProxy> PlayerBeginProxy;
    std::shared_ptr<DataInterface> PlayerAnalysisProxy;  // made by the ads layer
    std::shared_ptr<::StageElementProxy> StageElementProxy;
    std::shared_ptr<PopAdsCountSource> PlayerPopAdsProxy;  // made by the ads layer
    std::shared_ptr<::CfgMuzzleFXProxy> CfgMuzzleFXProxy;
    std::shared_ptr<::PlayerTreasureChestProxy> PlayerTreasureChestProxy;
    std::shared_ptr<::PlayerPendantProxy> PlayerPendantProxy;
    /// True once every proxy's Init has run.
    bool IsInitComplete = false;

    /// Creates every proxy, then initialises them in order.
    void Init() override;
    using SingleManger<GameDB>::Init;
    /// Tears every proxy down in order and clears the fields.
    void Uninit() override;

    /// Calls fn for every proxy field in declaration order (null fields included).
    template <class F>
    void ForEachProxy(F&& fn)
    {
        fn(std::static_pointer_cast<DataInterface>(PlayerBaseProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerKVProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerGuideProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerMixProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerTaskProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerSignProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerSpeedUpProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerSupplyProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerLuckDrawProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerBattleProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerPrivilegeProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerShopProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerVideoProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerChallengeProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerFreeGoldProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerBeginProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerAnalysisProxy));
        fn(std::static_pointer_cast<DataInterface>(StageElementProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerPopAdsProxy));
        fn(std::static_pointer_cast<DataInterface>(CfgMuzzleFXProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerTreasureChestProxy));
        fn(std::static_pointer_cast<DataInterface>(PlayerPendantProxy));
    }
};
