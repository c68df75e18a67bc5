#pragma once

/// Registers the battle's player-data proxies (the battle record, the stage elements) with the
/// container. Idempotent; call it at start-up before the container's first Init.
void RegisterBattleProxies();

/// Registers the battle's scene components (director, styles, paths, targets, camera) with the
/// type registry. Idempotent; call it at start-up before the first template loads.
void RegisterBattleTypes();
/// Puts the battle's class-wide state back to its start: the current mode and the shared aim
/// state (the start-up registers it with engine::StaticResets).
void ResetBattleStatics();

/// Fills the battle's hooks whose features come later with their waiting stand-ins (a hook
/// already filled keeps its filler). Call it at start-up once the types are registered.
void InstallBattleHooks();
