#pragma once

#include "engine/data/Decimal.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class Sprite;
}

/// The calls the start-up makes into the player data, the server link, the SDK layer and audio.
/// An empty hook does nothing (a step hook that is empty succeeds at once). Every subsystem is
/// built; DefaultStartupHooks() (app/startup/StartupHooks.cpp) wires each hook to it, and tests
/// hand Main a table of their own.
struct StartupHooks {
    using Done = std::function<void(bool)>;

    std::function<void()> printLog;                      // build settings to the log
    std::function<void()> nativeInit;                    // the native bridge
    std::function<void()> dynConfigTryLoad;              // request the remote switches
    std::function<void()> httpInit;                      // request result queue and its per-frame dispatch
    std::function<void()> serverDBInit;                  // server link listeners
    std::function<void()> clientDataInit;                // read the player and device records
    std::function<void()> soundInit;                     // the sound manager and the windows' sound effects
    std::function<void()> serverLoad;                    // start the LOGIN in the background
    std::function<float()> secondsSinceLoadServerBegin;  // since the LOGIN began (the hall waits 5 s from it)
    std::function<void(Done)> configInit;                // load the configuration tables
    std::function<void()> gameDBInit;                    // create and initialise the player-data proxies
    std::function<bool()> hasIdleEconomyProxy;           // no save before the idle economy exists
    std::function<void()> refreshActiveData;             // stamp the idle economy's last-active time
    std::function<void()> saveServerData;                // merge into the server copy and upload
    std::function<void()> saveClientData;                // write "player.data"
    std::function<void()> settlePendingRewards;          // credit every reward decided and still shown (before every save)
    std::function<void()> saveClientDataIfChanged;       // write "player.data" when it differs from the last write
    std::function<void()> sdkOnExit;                     // tell the SDK layer the game quits
    std::function<void()> triggerEnterGame;              // tell the publisher SDK
    std::function<bool()> isLanguageLoaded;              // the word table is there (the reminders' texts)
    /// The average gold output with privileges; nullopt while the idle economy does not exist.
    std::function<std::optional<engine::Decimal>()> averageOutputWithPrivilege;
};

/// Every hook filled: the player data, the server link, the tables, sound and the SDK layer's
/// exit and enter-game calls; gameDBInit first lets collection, battle, hall and activities fill
/// the hooks of the player data and the UI tools they serve.
StartupHooks DefaultStartupHooks();
