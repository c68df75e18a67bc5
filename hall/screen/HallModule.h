#pragma once

/// Registers the hall's components and windows with the type and window registries.
void RegisterHallTypes();
/// Puts the hall's class-wide state back to its start: the coin burst's targets and counters
/// (the start-up registers it with engine::StaticResets).
void ResetHallStatics();
/// Registers the player-data proxies that live in hall/ (the hall-entry pop-up queue).
void RegisterHallProxies();
/// Fills the player data's hooks that the hall serves (the coin burst) and makes the hall bring the top bar.
void InstallHallHooks();
