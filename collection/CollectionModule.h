#pragma once

/// Registers the player-data proxies of the gun collection and idle economy with the container.
/// Idempotent; call it at start-up before the container's first Init.
void RegisterCollectionProxies();

/// Registers the view components of the gun collection (the hall's supply widgets) with the type
/// registry. Idempotent; call it at start-up before the first template loads.
void RegisterCollectionTypes();
/// Puts the gun collection's class-wide state back to its start: the reward fly's counters and
/// targets, the hall's hooks and the idle economy's neighbours (the start-up registers it with
/// engine::StaticResets).
void ResetCollectionStatics();

/// Fills the game's hooks that the gun collection serves: the reward fly animation and the gold
/// of a pop-up video (the plain gold price of a gun). Call it once the proxies are registered.
void InstallCollectionHooks();
