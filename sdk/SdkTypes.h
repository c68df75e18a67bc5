#pragma once

/// Registers the ads and analytics layer: its component types and enums, the makers of its
/// player-data proxies and its calls from the player data and the start-up. Idempotent.
void RegisterSdkTypes();
/// Registers the ads layer's player-data proxies (video, analysis, pop-up videos) with GameDB.
void RegisterSdkProxies();
