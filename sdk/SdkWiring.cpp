/*
 * Connects the login, start-up and player-data layers to the ads and analytics classes through
 * callbacks, so those layers need not call these classes by name. The lambdas capture nothing and
 * only forward, so they hold no object alive and look up their target when called. Install the
 * data hooks before the first login or level-up that should be reported.
 */
#include "sdk/SdkWiring.h"

#include "data/net/ServerDB.h"
#include "data/net/ServerDBHooks.h"
#include "data/player/PlayerBaseProxy.h"
#include "framework/startup/StartupHooks.h"
#include "sdk/SdkManager.h"
#include "sdk/adapters/DravinManager.h"
#include "sdk/adapters/TriskoAdManager.h"
#include "sdk/adapters/YLHGdtManager.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/GameStatistics.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

ServerDBHooks SdkWiring::ServerHooks()
{
    using GameStatistics::TTStatistics;
    ServerDBHooks hooks;
    hooks.triggerSetUniqueId = [](const std::string& uid) { TTStatistics::TriggerSetUniqueId(uid); };
    hooks.triggerLogin = [] { TTStatistics::TriggerLogin(); };
    hooks.triggerRegister = [] { TTStatistics::TriggerRegister(); };
    hooks.triggerCreateRole = [](const std::string& uid) { TTStatistics::TriggerCreateRole(uid); };
    hooks.triskoSetUserId = [](const std::string& uid) { TriskoAdManager::SetUserId(uid); };
    hooks.ylhGdtSetUserId = [](const std::string& uid) { YLHGdtManager::SetUserId(uid); };
    hooks.checkFirstLogin = [] {
        // The proxy is looked up at call time, and the first-login check is skipped when there is
        // none.
        if (auto analysis = PlayerAnalysisProxy::Get()) analysis->CheckFirstLogin();
    };
    hooks.analysisInstall = [] { PlayerAnalysisProxy::AnalysisInstall(); };
    hooks.analysisLogin = [] { PlayerAnalysisProxy::AnalysisLogin(); };
    return hooks;
}

// Sets these two members only; whatever else the caller put in the struct stays.
void SdkWiring::FillStartupHooks(StartupHooks& hooks)
{
    hooks.sdkOnExit = [] { SdkManager::OnExit(); };
    hooks.triggerEnterGame = [] { DravinManager::TriggerEnterGame(); };
}

void SdkWiring::InstallDataHooks()
{
    ServerDB::SetHooks(ServerHooks());
    // Amount and balance are passed on, but TriggerGetCoins leaves them out of its event; only
    // coin type and method are sent.
    PlayerBaseProxy::LevelUpCoinReporter = [](bool isGold, double amount, double balance) {
        Fennick::TriggerGetCoins(isGold ? Fennick::CoinType::Gold : Fennick::CoinType::Gem, amount,
                                 Fennick::AddCoinMethod::LevelUp, balance);
    };
}
