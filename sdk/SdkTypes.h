#pragma once

/// Registers the ads and analytics layer: its component types and enums, the makers of its
/// player-data proxies and its calls from the player data and the start-up. Idempotent.
void RegisterSdkTypes();
/// Registers the ads layer's player-data proxies (video, analysis, pop-up videos) with GameDB.
void RegisterSdkProxies();
/// Puts the ads and analytics layer back to its start: no banner asked for, no test seam, the
/// video adapter unloaded, no play time counted, no multiplier strip rolled (the start-up
/// registers it with engine::StaticResets).
void ResetSdkStatics();
