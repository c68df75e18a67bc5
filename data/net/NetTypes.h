#pragma once

/// Registers the scene components of the server link and edition switches (RouletteEnable,
/// LogoAutoSelector, ObjAutoSelector); repeated calls do nothing.
void RegisterNetTypes();
/// Puts the server link back to its start: waits for the requests still on their way, then
/// forgets the server copy and its hooks, the login state, the queued answers, the server
/// definition and the remote switches (the start-up registers it with engine::StaticResets).
void ResetNetStatics();
