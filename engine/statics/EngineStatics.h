#pragma once

namespace engine {

/// Puts the engine's process-wide state back to its start: every scene and object (the
/// routines, time, input and application state with them), scene loads, pointer state, the
/// resource cache and folder, the screen, the time scale, the Java-side stand-ins, the settings,
/// the quit signals, the clock and the random sources. Type registrations and phase callbacks stay.
/// The engine's entry of StaticResets.
void ResetEngineStatics();

}  // namespace engine
