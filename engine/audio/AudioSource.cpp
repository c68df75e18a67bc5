/*
 * Component side of a sound source: it keeps the clip and settings and passes them to AudioSystem
 * under an id it holds from construction to destruction. Setters change the local copy in mParams
 * and then push all of it, so getters need no lock. Enabling can start the clip, and disabling
 * stops everything.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

AudioSource::AudioSource() : mId(AudioSystem::CreateSource()) {}

AudioSource::~AudioSource()
{
    AudioSystem::DestroySource(mId);
}

void AudioSource::Push()
{
    AudioSystem::SetParams(mId, mParams);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    // Setting the same clip again does not interrupt it. One-shots play on in either case.
    if (clip == mClip) return;
    AudioSystem::StopMain(mId);
    mClip = std::move(clip);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group)
{
    mParams.group = std::move(group);
    Push();
}

void AudioSource::SetLoop(bool v)
{
    mParams.loop = v;
    Push();
}

void AudioSource::SetVolume(float v)
{
    mParams.volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPitch(float p)
{
    // Backwards playback is not supported; negative pitches stop the clip where it is.
    mParams.pitch = std::isnan(p) ? 1.0f : std::clamp(p, 0.0f, 3.0f);
    Push();
}

void AudioSource::SetMute(bool m)
{
    mParams.mute = m;
    Push();
}

void AudioSource::SetSpatialBlend(float v)
{
    mSpatialBlend = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::Play()
{
    // Needs the component enabled first. Playing again restarts the clip and clears a pause.
    if (!mClip || !isActiveAndEnabled()) return;
    AudioSystem::PlayMain(mId, mClip);
}

void AudioSource::Stop()
{
    // Ends one-shots too, whereas Pause holds only the main clip.
    AudioSystem::StopAll(mId);
}

void AudioSource::Pause()
{
    AudioSystem::SetPaused(mId, true);
}

void AudioSource::UnPause()
{
    AudioSystem::SetPaused(mId, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    if (!clip || !isActiveAndEnabled()) return;
    AudioSystem::PlayOneShot(mId, std::move(clip), volumeScale);
}

bool AudioSource::isPlaying() const
{
    return AudioSystem::IsPlaying(mId);
}

float AudioSource::time() const
{
    return static_cast<float>(AudioSystem::MainTime(mId));
}

void AudioSource::OnEnable()
{
    // The only use of playOnAwake, so it applies at each enable.
    if (mPlayOnAwake && mClip) Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

}  // namespace engine
