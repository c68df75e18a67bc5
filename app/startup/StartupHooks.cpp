/*
 * Binds the framework's start-up steps to the game's managers, so the framework can run them
 * without knowing those classes. Building the table starts nothing: the managers are reached when
 * a hook is called. Two hooks also wire other parts together, and there the order inside the
 * lambda matters: callbacks are installed first, then the manager that may use them is
 * initialised.
 */
#include "framework/startup/StartupHooks.h"

#include "data/config/GameConfigManager.h"
#include "data/net/ClientConfig.h"
#include "data/net/DynConfig.h"
#include "data/net/HttpResultCantainer.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/MixBagSource.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/NativeUtil.h"
#include "framework/services/PendingGrants.h"
#include "framework/sound/SoundManager.h"
#include "app/startup/SoundDefaults.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "framework/ui/UITools.h"
#include "framework/ui/UIWindow.h"
#include "sdk/SdkWiring.h"
#include "battle/BattleModule.h"
#include "collection/CollectionModule.h"
#include "hall/screen/HallModule.h"
#include "activities/ActivitiesModule.h"

namespace {

// Each subsystem fills the hooks of the player data and the UI tools it serves before the
// player data starts.
void InstallSubsystemHooks()
{
    InstallCollectionHooks();
    InstallBattleHooks();
    InstallHallHooks();
    InstallActivitiesHooks();
}

}  // namespace

StartupHooks DefaultStartupHooks()
{
    StartupHooks hooks;
    hooks.printLog = [] { ClientConfig::PrintLog(); };
    hooks.nativeInit = [] { NativeUtil::Init(); };
    hooks.dynConfigTryLoad = [] { DynConfig::TryLoad(); };
    hooks.httpInit = [] { HttpResultCantainer::Init(); };
    hooks.serverDBInit = [] {
        // The data hooks go in before ServerDB's Init, so they are in place for whatever it does.
        SdkWiring::InstallDataHooks();
        ServerDB::Instance().Init();
    };
    hooks.clientDataInit = [] { ClientDataManager::Instance().Init(); };
    hooks.soundInit = [] {
        // Set ahead of Init, so the manager starts with the player's switches already readable.
        SoundHooks::Set(SoundDefaults());
        SoundManager::Instance()->Init();
        UIWindow::SetSfxHooks([] { SoundManager::Instance()->PlayImportantSFX(); },
                              [] { SoundManager::Instance()->RecoverNormalSFX(); });
        PlayerBaseProxy::SoundPlayer = [](const std::string& path) {
            // Asks for a living manager only: a sound requested while there is none is skipped.
            if (SoundManager* sound = SoundManager::InstanceIfAlive()) {
                sound->Play(path);
            }
        };
    };
    hooks.serverLoad = [] { ServerDB::Instance().Load(); };
    hooks.secondsSinceLoadServerBegin = [] { return ServerDB::Instance().GetSecondsSiceLoadServerBegin(); };
    // The continuation is moved into the config manager; this hook does not call it itself.
    hooks.configInit = [](StartupHooks::Done done) { GameConfigManager::Instance().Init(std::move(done)); };
    hooks.gameDBInit = [] {
        InstallSubsystemHooks();
        GameDB::Instance().Init();
    };
    // The instance test comes first and short-circuits, so a missing GameDB gives false and its
    // member is not read.
    hooks.hasIdleEconomyProxy = [] { return GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy != nullptr; };
    hooks.saveServerData = [] { ServerDB::Instance().SaveServerData(); };
    hooks.saveClientData = [] { ClientDataManager::Instance().SaveClientData(); };
    hooks.saveClientDataIfChanged = [] { ClientDataManager::Instance().SaveClientDataIfChanged(); };
    hooks.isLanguageLoaded = [] { return LanguageUtil::HasTable(); };
    hooks.averageOutputWithPrivilege = []() -> std::optional<engine::Decimal> {
        const MixBagSource* mix = MixBagSource::Current();
        // An empty result means there is no source, which a caller can tell apart from an output
        // of zero.
        if (!mix) return std::nullopt;
        return mix->GetAverageOutputWithPrivilege();
    };
    // Every reward a window decided and still shows (a clip, a roll, a spin, a pop-up waiting
    // for its get) is in the ledger: all of it is credited, in the order it was decided.
    hooks.settlePendingRewards = [] { PendingGrants::SettleAll(); };
    hooks.refreshActiveData = [] {
        if (MixBagSource* mix = MixBagSource::Current()) mix->OnRefreshActiveData();
    };
    // Runs last on the filled table, so a hook it assigns replaces the one set above.
    SdkWiring::FillStartupHooks(hooks);
    return hooks;
}
