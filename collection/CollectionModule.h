#pragma once

/// Registers the player-data proxies of the gun collection and idle economy with the container.
/// Idempotent; call it at start-up before the container's first Init.
void RegisterCollectionProxies();

/// Registers the view components of the gun collection (the hall's supply widgets) with the type
/// registry. Idempotent; call it at start-up before the first template loads.
void RegisterCollectionTypes();
