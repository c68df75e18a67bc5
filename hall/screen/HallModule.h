#pragma once

/// Registers the hall's components and windows with the type and window registries.
void RegisterHallTypes();
/// Registers the player-data proxies that live in hall/ (the hall-entry pop-up queue).
void RegisterHallProxies();
/// Grants what an open common reward pop-up holds for a paid reward (before the save at pause or quit).
void SettlePendingRewards();
/// Fills the player data's hooks that the hall serves (the coin burst) and makes the hall bring the top bar.
void InstallHallHooks();
