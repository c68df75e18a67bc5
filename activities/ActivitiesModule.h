#pragma once

/// Registers the daily features' and the shop's components and windows.
void RegisterActivitiesTypes();
/// Registers the player-data proxies that live in activities/ (the task book, sign-in, wheel).
void RegisterActivitiesProxies();
/// Fills the hooks the activities serve for the hall and the player data.
void InstallActivitiesHooks();
