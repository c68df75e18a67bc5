#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

/// One node of a mixer's group tree. Sources routed to it are scaled by its volume and by every
/// ancestor's. Held as std::shared_ptr that also keeps its mixer alive.
class AudioMixerGroup {
public:
    const std::string& name() const { return mName; }
    /// Names from the top: "Master/Music/Normal".
    std::string path() const;
    /// The enclosing group, nullptr for the mixer's master.
    AudioMixerGroup* parent() const { return mParent; }
    /// The mixer that owns this group (parameters are set there).
    std::shared_ptr<AudioMixer> audioMixer() const;
    /// Own volume in dB (values at or below -80 dB are silent).
    float volumeDb() const;
    void SetVolumeDb(float db);
    /// Linear gain of this group and all its ancestors (0 when any is silent).
    float EffectiveGain() const;
    /// Same as EffectiveGain, for callers already holding the audio lock.
    float EffectiveGainLocked() const;

    /// dB to linear amplitude: 10^(dB/20), 0 at or below -80 dB.
    static float DbToGain(float db);

private:
    friend class AudioMixer;
    friend class AudioSystem;
    AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent, float volumeDb)
        : mMixer(mixer), mName(std::move(name)), mParent(parent), mVolumeDb(volumeDb)
    {
    }
    AudioMixer* mMixer;
    std::string mName;
    AudioMixerGroup* mParent;
    float mVolumeDb;  // guarded by the audio lock
};

}  // namespace engine
