#pragma once

namespace engine {

/// Registers the audio components with reflection, the clip and mixer loaders with the
/// resource registry, and the per-frame audio callback. Idempotent.
void RegisterAudioTypes();

}  // namespace engine
