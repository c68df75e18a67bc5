/*
 * Builds the table through which start-up reaches the player data, server link, configuration,
 * language and sound. Building it runs none of the calls: the lambdas capture nothing and look up
 * their singleton or current object when invoked. The order of the steps is therefore up to the
 * caller of the hooks, not to the order of assignment here.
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
#include "framework/LanguageUtil.h"
#include "framework/NativeUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIWindow.h"

StartupHooks DefaultStartupHooks()
{
    StartupHooks hooks;
    hooks.printLog = [] { ClientConfig::PrintLog(); };
    hooks.nativeInit = [] { NativeUtil::Init(); };
    hooks.dynConfigTryLoad = [] { DynConfig::TryLoad(); };
    hooks.httpInit = [] { HttpResultCantainer::Init(); };
    hooks.serverDBInit = [] { ServerDB::Instance().Init(); };
    hooks.clientDataInit = [] { ClientDataManager::Instance().Init(); };
    // Besides starting the sound manager, gives the windows the pair of calls that duck the less
    // important sounds and bring them back.
    hooks.soundInit = [] {
        SoundManager::Instance()->Init();
        UIWindow::SetSfxHooks([] { SoundManager::Instance()->PlayImportantSFX(); },
                              [] { SoundManager::Instance()->RecoverNormalSFX(); });
    };
    hooks.serverLoad = [] { ServerDB::Instance().Load(); };
    hooks.secondsSinceLoadServerBegin = [] { return ServerDB::Instance().GetSecondsSiceLoadServerBegin(); };
    hooks.configInit = [](StartupHooks::Done done) { GameConfigManager::Instance().Init(std::move(done)); };
    hooks.gameDBInit = [] { GameDB::Instance().Init(); };
    // HasInstance is asked first, so Instance is reached only once a GameDB exists; before that
    // the answer is simply false.
    hooks.hasIdleEconomyProxy = [] { return GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy != nullptr; };
    hooks.saveServerData = [] { ServerDB::Instance().SaveServerData(); };
    hooks.saveClientData = [] { ClientDataManager::Instance().SaveClientData(); };
    hooks.isLanguageLoaded = [] { return LanguageUtil::HasTable(); };
    // The return type is spelled out because nullopt and a Decimal would deduce different types.
    // Without a current MixBagSource the caller gets nullopt, which stays distinct from an output
    // of zero.
    hooks.averageOutputWithPrivilege = []() -> std::optional<engine::Decimal> {
        const MixBagSource* mix = MixBagSource::Current();
        if (!mix) return std::nullopt;
        return mix->GetAverageOutputWithPrivilege();
    };
    hooks.refreshActiveData = [] {
        if (MixBagSource* mix = MixBagSource::Current()) mix->OnRefreshActiveData();
    };
    return hooks;
}
