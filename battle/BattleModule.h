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

/// Fills the hooks the battle serves: the director's gun preview ("PREVIEW_WEAPON") and the hall's
/// way into a battle (the battle window). Each call sets them again. Call it at start-up once the
/// types are registered.
void InstallBattleHooks();
