#pragma once

/// Registers the battle windows' view and overlay types and their controller factories.
void RegisterBattleWindowTypes();
/// Fills the hall's battle hook with the battle window's way in.
void InstallBattleWindowHooks();
