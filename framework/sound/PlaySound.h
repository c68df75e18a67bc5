#pragma once

#include "engine/core/Behaviour.h"

#include <string>

/// Plays SoundPath on request, for animation events of templates.
class PlaySound : public engine::Behaviour {
public:
    std::string SoundPath;

    /// Plays SoundPath unless it is empty.
    void OnPlay();
};
