#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

/// The ears of the scene, usually on the main camera. Sounds are 2-D, so the listener's place
/// does not change them; the class-wide volume and pause apply to everything that plays.
class AudioListener : public Behaviour {
public:
    /// Master output gain 0..1 (default 1).
    static float volume();
    static void SetVolume(float v);
    /// While paused nothing advances or sounds.
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
