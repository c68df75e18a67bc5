#pragma once

/// Registers the sign-in's and the lucky wheel's components and windows.
void RegisterSignLuckyTypes();
/// Registers the sign-in and wheel proxies with the player-data container.
void RegisterSignLuckyProxies();
/// Fills the hall's sign-in and wheel hooks.
void InstallSignLuckyHooks();
/// Puts the sign-in's and the wheel's class-wide state back to the start of a run (world resets).
void ResetSignLuckyStatics();
