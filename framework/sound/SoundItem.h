#pragma once

#include "framework/sound/SoundChannel.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

/// One row of the sound table: the path callers play it by, its clip, its routing and looping.
struct SoundItem {
    std::string Path;
    std::shared_ptr<engine::AudioClip> Audio;
    ::SoundChannel SoundChannel = ::SoundChannel::SFX_NotImportant;
    bool IsLoop = false;
};
