#pragma once
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

/// Plays a clip into a mixer group: Play/Stop/Pause, one-shots, loop, volume, pitch (resampled,
/// so 0.5 plays an octave lower and twice as long) and mute. Disabling the component or its
/// object stops it; with playOnAwake it starts when enabled. Sounds are not placed in space:
/// spatialBlend is kept for data but every source plays as 2-D.
class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const { return mClip; }
    /// Changing the clip stops the current playback.
    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup() const { return mParams.group; }
    /// nullptr plays straight to the output.
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    bool playOnAwake() const { return mPlayOnAwake; }
    void SetPlayOnAwake(bool v) { mPlayOnAwake = v; }
    bool loop() const { return mParams.loop; }
    void SetLoop(bool v);
    /// 0..1.
    float volume() const { return mParams.volume; }
    void SetVolume(float v);
    /// 0..3; 1 is the clip's own speed.
    float pitch() const { return mParams.pitch; }
    void SetPitch(float p);
    bool mute() const { return mParams.mute; }
    void SetMute(bool m);
    float spatialBlend() const { return mSpatialBlend; }
    void SetSpatialBlend(float v);

    /// Plays the clip from the start (ignored without a clip or while not active and enabled).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays a clip once on top of whatever plays, with this source's settings.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    /// The main clip is playing (not paused, not finished).
    bool isPlaying() const;
    /// Position in the clip in seconds.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Push();
    int mId;
    std::shared_ptr<AudioClip> mClip;
    AudioSystem::SourceParams mParams;
    bool mPlayOnAwake = true;
    float mSpatialBlend = 0.0f;
};

}  // namespace engine
