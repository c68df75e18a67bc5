#pragma once

/// Registers every component type, enum and asset loader the game's scenes and templates use:
/// the engine modules, the framework, the tables and the server link; names the game's layers.
/// Adds each module's reset of its process-wide state to engine::StaticResets beside the module's
/// types, so that running them (tests, between two games in one process) leaves no module's state
/// behind. Idempotent.
void RegisterStartupTypes();
/// Puts the start-up's hooks back to the subsystems of this build.
void ResetStartupStatics();
