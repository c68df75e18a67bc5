#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}

/// The black fade while the scene style changes: to black over half the time, back to clear
/// over the other half.
class BattleSwitchScene : public engine::Behaviour {
public:
    /// Seconds of the whole fade.
    float switchTime = 1.0f;
    engine::Ref<engine::Image> image;

    /// Runs the fade over time seconds (a fade already running is stopped at the end).
    void PlaySwitch(float time);

private:
    engine::Routine Fade();
    engine::Routine Blend(float from, float to, float seconds);
};
