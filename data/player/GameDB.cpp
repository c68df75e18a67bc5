#include "data/player/GameDB.h"

void GameDB::Init()
{
    IsInitComplete = false;
    PlayerBaseProxy = std::make_shared<::PlayerBaseProxy>();
    PlayerKVProxy = std::make_shared<::PlayerKVProxy>();
    PlayerGuideProxy = std::make_shared<::PlayerGuideProxy>();
    PlayerMixProxy = std::make_shared<::PlayerMixProxy>();
    PlayerTaskProxy = std::make_shared<::PlayerTaskProxy>();
    PlayerSignProxy = std::make_shared<::PlayerSignProxy>();
    PlayerSpeedUpProxy = std::make_shared<::PlayerSpeedUpProxy>();
    PlayerSupplyProxy = std::make_shared<::PlayerSupplyProxy>();
    PlayerLuckDrawProxy = std::make_shared<::PlayerLuckDrawProxy>();
    PlayerBattleProxy = std::make_shared<::PlayerBattleProxy>();
    PlayerPrivilegeProxy = std::make_shared<::PlayerPrivilegeProxy>();
    PlayerShopProxy = std::make_shared<::PlayerShopProxy>();
    PlayerVideoProxy = SdkProxyFactory::MakeVideoProxy();
    PlayerChallengeProxy = std::make_shared<::PlayerChallengeProxy>();
    PlayerFreeGoldProxy = std::make_shared<::PlayerFreeGoldProxy>();
    PlayerBeginProxy = std::make_shared<::PlayerBeginProxy>();
    PlayerAnalysisProxy = SdkProxyFactory::MakeAnalysisProxy();
    StageElementProxy = std::make_shared<::StageElementProxy>();
    PlayerPopAdsProxy = SdkProxyFactory::MakePopAdsProxy();
    CfgMuzzleFXProxy = std::make_shared<::CfgMuzzleFXProxy>();
    PlayerTreasureChestProxy = std::make_shared<::PlayerTreasureChestProxy>();
    PlayerPendantProxy = std::make_shared<::PlayerPendantProxy>();
    ForEachProxy([](const std::shared_ptr<DataInterface>& proxy) { proxy->Init(); });
    IsInitComplete = true;
}

void GameDB::Uninit()
{
    IsInitComplete = false;
    if (PlayerBaseProxy) PlayerBaseProxy->Uninit();
    PlayerBaseProxy.reset();
    if (PlayerKVProxy) PlayerKVProxy->Uninit();
    PlayerKVProxy.reset();
    if (PlayerGuideProxy) PlayerGuideProxy->Uninit();
    PlayerGuideProxy.reset();
    if (PlayerMixProxy) PlayerMixProxy->Uninit();
    PlayerMixProxy.reset();
    if (PlayerTaskProxy) PlayerTaskProxy->Uninit();
    PlayerTaskProxy.reset();
    if (PlayerSignProxy) PlayerSignProxy->Uninit();
    PlayerSignProxy.reset();
    if (PlayerSpeedUpProxy) PlayerSpeedUpProxy->Uninit();
    PlayerSpeedUpProxy.reset();
    if (PlayerSupplyProxy) PlayerSupplyProxy->Uninit();
    PlayerSupplyProxy.reset();
    if (PlayerLuckDrawProxy) PlayerLuckDrawProxy->Uninit();
    PlayerLuckDrawProxy.reset();
    if (PlayerBattleProxy) PlayerBattleProxy->Uninit();
    PlayerBattleProxy.reset();
    if (PlayerPrivilegeProxy) PlayerPrivilegeProxy->Uninit();
    PlayerPrivilegeProxy.reset();
    if (PlayerShopProxy) PlayerShopProxy->Uninit();
    PlayerShopProxy.reset();
    if (PlayerVideoProxy) PlayerVideoProxy->Uninit();
    PlayerVideoProxy.reset();
    if (PlayerChallengeProxy) PlayerChallengeProxy->Uninit();
    PlayerChallengeProxy.reset();
    if (PlayerFreeGoldProxy) PlayerFreeGoldProxy->Uninit();
    PlayerFreeGoldProxy.reset();
    if (PlayerBeginProxy) PlayerBeginProxy->Uninit();
    PlayerBeginProxy.reset();
    if (PlayerAnalysisProxy) PlayerAnalysisProxy->Uninit();
    PlayerAnalysisProxy.reset();
    if (StageElementProxy) StageElementProxy->Uninit();
    StageElementProxy.reset();
    if (PlayerPopAdsProxy) PlayerPopAdsProxy->Uninit();
    PlayerPopAdsProxy.reset();
    if (CfgMuzzleFXProxy) CfgMuzzleFXProxy->Uninit();
    CfgMuzzleFXProxy.reset();
    if (PlayerTreasureChestProxy) PlayerTreasureChestProxy->Uninit();
    PlayerTreasureChestProxy.reset();
    if (PlayerPendantProxy) PlayerPendantProxy->Uninit();
    PlayerPendantProxy.reset();
}
