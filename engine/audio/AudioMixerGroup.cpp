/*
 * Holds a group's volume in decibels and turns it into a linear gain together with the volumes of
 * its ancestors. The public volume calls take the audio lock, while EffectiveGainLocked serves the
 * mixing code, which already holds it; locking twice would hang.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioMixerGroup::DbToGain(float db)
{
    // Written as a negated test so that NaN also gives silence. Above the floor, -20 dB gives 0.1
    // and 20 dB gives 10.
    if (!(db > -80.0f)) return 0.0f;  // -80 dB is the floor: silence, as the game's switches expect
    return std::pow(10.0f, db / 20.0f);
}

std::string AudioMixerGroup::path() const
{
    std::string p = mName;
    for (const AudioMixerGroup* g = mParent; g; g = g->mParent) p = g->mName + "/" + p;
    return p;
}

std::shared_ptr<AudioMixer> AudioMixerGroup::audioMixer() const
{
    return mMixer ? mMixer->shared_from_this() : nullptr;
}

float AudioMixerGroup::volumeDb() const
{
    std::lock_guard<std::mutex> lock(AudioSystem::mutex());
    return mVolumeDb;
}

void AudioMixerGroup::SetVolumeDb(float db)
{
    if (std::isnan(db)) return;
    std::lock_guard<std::mutex> lock(AudioSystem::mutex());
    mVolumeDb = std::clamp(db, -80.0f, 20.0f);
}

float AudioMixerGroup::EffectiveGain() const
{
    std::lock_guard<std::mutex> lock(AudioSystem::mutex());
    return EffectiveGainLocked();
}

float AudioMixerGroup::EffectiveGainLocked() const
{
    float gain = 1.0f;
    // Gains multiply, so decibels add up: -20 under a master at -20 gives 0.1 * 0.1 = 0.01. The
    // walk stops at the first silent group.
    for (const AudioMixerGroup* g = this; g && gain != 0.0f; g = g->mParent) gain *= DbToGain(g->mVolumeDb);
    return gain;
}

}  // namespace engine
