#pragma once

/// Registers the daily features' and the shop's components and windows.
void RegisterActivitiesTypes();
/// Registers the player-data proxies that live in activities/ (the task book, sign-in, wheel).
void RegisterActivitiesProxies();
/// Puts the activities' class-wide state back to its start: the leaderboards, the sign-in's
/// queue flag and server time, the wheel's check timer and prize (the start-up registers it with
/// engine::StaticResets).
void ResetActivitiesStatics();
/// Fills the hooks the activities serve for the hall and the player data.
void InstallActivitiesHooks();
