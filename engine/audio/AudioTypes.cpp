/*
 * Makes the audio code known to the rest of the engine in one call: the clip and mixer loaders,
 * the reflected components and the per-frame audio callback. Each AudioSource property pairs a
 * name with a getter and a setter lambda, so a write by name goes through the component's own
 * setter. The core types go in first and the frame callback last.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/reflect/Reflect.h"

namespace engine {

void RegisterAudioTypes()
{
    // AudioSource and AudioListener name Behaviour as their base below, so the core types go in
    // ahead of them.
    RegisterCoreTypes();
    AudioClip::RegisterLoader();
    AudioMixer::RegisterLoader();
    using ClipPtr = std::shared_ptr<AudioClip>;
    using GroupPtr = std::shared_ptr<AudioMixerGroup>;
    // Lookups by name must match these strings exactly, so renaming one breaks them although the
    // code still compiles.
    Reflect<AudioSource>("AudioSource")
        .Base<Behaviour>()
        .Property<ClipPtr>(
            "clip", [](const AudioSource& s) { return s.clip(); },
            [](AudioSource& s, ClipPtr c) { s.SetClip(std::move(c)); })
        .Property<GroupPtr>(
            "outputAudioMixerGroup", [](const AudioSource& s) { return s.outputAudioMixerGroup(); },
            [](AudioSource& s, GroupPtr g) { s.SetOutputAudioMixerGroup(std::move(g)); })
        .Property<bool>(
            "playOnAwake", [](const AudioSource& s) { return s.playOnAwake(); },
            [](AudioSource& s, bool v) { s.SetPlayOnAwake(v); })
        .Property<bool>(
            "loop", [](const AudioSource& s) { return s.loop(); }, [](AudioSource& s, bool v) { s.SetLoop(v); })
        .Property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); }, [](AudioSource& s, float v) { s.SetVolume(v); })
        .Property<float>(
            "pitch", [](const AudioSource& s) { return s.pitch(); }, [](AudioSource& s, float v) { s.SetPitch(v); })
        .Property<bool>(
            "mute", [](const AudioSource& s) { return s.mute(); }, [](AudioSource& s, bool v) { s.SetMute(v); })
        .Property<float>(
            "spatialBlend", [](const AudioSource& s) { return s.spatialBlend(); },
            [](AudioSource& s, float v) { s.SetSpatialBlend(v); })
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
    Reflect<AudioListener>("AudioListener").Base<Behaviour>();
    // Adds its callback once, so a repeated registration does not advance the null backend twice
    // per frame.
    AudioSystem::Install();
}

}  // namespace engine
