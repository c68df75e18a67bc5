#pragma once

/// Registers the hall's components and windows with the type and window registries.
void RegisterHallTypes();
/// Fills the player data's hooks that the hall serves (the coin burst) and makes the hall bring the top bar.
void InstallHallHooks();
