#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
}

/// Plays SoundPath when the button on the same object is clicked.
class ButtonSound : public engine::Behaviour {
public:
    std::string SoundPath;

    /// Finds the button on this object and listens to its clicks.
    void Awake() override;
    /// Removes every click listener of that button and forgets it.
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> mButton;
};
