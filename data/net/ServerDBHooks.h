#pragma once

#include <functional>
#include <string>

/// Calls the login judgement makes into the statistics SDK, the ad SDKs and the analytics
/// proxy. Those live in other subsystems; an empty member does nothing. Ids are decimal texts.
struct ServerDBHooks {
    /// TTStatistics.TriggerSetUniqueId: after every judgement, with the player id.
    std::function<void(const std::string& uid)> triggerSetUniqueId;
    /// TTStatistics.TriggerLogin: an existing record was judged.
    std::function<void()> triggerLogin;
    /// TTStatistics.TriggerRegister: a new server record was created.
    std::function<void()> triggerRegister;
    /// TTStatistics.TriggerCreateRole: after TriggerRegister, with the player id.
    std::function<void(const std::string& uid)> triggerCreateRole;
    /// TriskoAdManager.SetUserId: after every judgement, with the player id.
    std::function<void(const std::string& uid)> triskoSetUserId;
    /// YLHGdtManager.SetUserId: after every judgement, with the player id.
    std::function<void(const std::string& uid)> ylhGdtSetUserId;
    /// PlayerAnalysisProxy.CheckFirstLogin: after a successful LOGIN, only once the proxy exists.
    std::function<void()> checkFirstLogin;
    /// PlayerAnalysisProxy.AnalysisInstall: after the CREATE of a new server record.
    std::function<void()> analysisInstall;
    /// PlayerAnalysisProxy.AnalysisLogin: at the end of every judgement.
    std::function<void()> analysisLogin;
};
