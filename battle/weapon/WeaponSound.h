#pragma once

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

/// Sound helpers of the gun and its magazine.
class WeaponSound {
public:
    /// The clip at a sound path; nullptr for a missing, empty or blank path.
    static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path);
    /// The player's sound switch (on when no sound manager runs).
    static bool CanPlaySoundEffect();
    /// Plays clip once on source when both exist and sounds are on.
    static void PlayOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
};
