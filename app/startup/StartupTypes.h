#pragma once

/// Registers every component type, enum and asset loader the game's scenes and templates use:
/// the engine modules, the framework, the tables and the server link; names the game's layers.
/// Idempotent.
void RegisterStartupTypes();
