#pragma once

struct ServerDBHooks;
struct StartupHooks;

/// The calls other layers make into the ads and analytics layer, filled in one place.
class SdkWiring {
public:
    /// The login judgement's calls: account triggers, ad-SDK user ids, first login, install and login logs.
    static ServerDBHooks ServerHooks();
    /// The start-up's calls: the SDK exit and the enter-game trigger.
    static void FillStartupHooks(StartupHooks& hooks);
    /// Installs the login judgement's hooks and the level-up coin report.
    static void InstallDataHooks();
};
