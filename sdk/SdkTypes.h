#pragma once

/// Registers the ads and analytics layer: its component types and enums, the makers of its
/// player-data proxies and its calls from the player data and the start-up. Idempotent.
void RegisterSdkTypes();
