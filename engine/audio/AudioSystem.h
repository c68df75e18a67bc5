#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class AudioClip;
class AudioMixerGroup;

/// Where the mixed sound goes.
enum class AudioBackend {
    Null,    ///< no device: the frame loop advances playback by real time and drops the output
    Device,  ///< the SDL audio device (SDL_AUDIODRIVER=dummy runs it without a sound card)
};

/// Our mixer: every playing source, resampled by its pitch, scaled by its volume, its group
/// chain and the listener volume, summed into 48 kHz stereo float. The game thread changes
/// source and mixer state under one lock that the audio callback takes while it mixes.
class AudioSystem {
public:
    static constexpr int kOutputRate = 48000;
    static constexpr int kOutputChannels = 2;

    /// Switches backend. Device falls back to Null (returning false) when SDL cannot open one.
    static bool Init(AudioBackend backend);
    /// Closes the device (back to Null) and stops every source.
    static void Shutdown();
    static AudioBackend backend();

    /// Mixes frames of stereo output into out (frames × 2 floats) and advances playback. The
    /// device callback and the null backend use this; tests call it to read the mix.
    static void Render(float* out, int frames);
    /// Advances playback by seconds of output, dropping the sound (the null backend per frame):
    /// voices are moved on without mixing unless an output tap reads the mix.
    static void Advance(double seconds);
    /// Output frames mixed sample by sample so far (the device, Render and tapped null output).
    static uint64_t mixedFrames();
    /// Called with every mixed block (interleaved stereo) on the mixing thread, under the audio
    /// lock: it must not call back into audio. Pass nullptr to remove.
    static void SetOutputTap(std::function<void(const float* interleaved, int frames)> tap);
    /// Adds the per-frame callback that runs the null backend and frees finished one-shots (once;
    /// RegisterAudioTypes does it).
    static void Install();

    /// The lock shared with the mixing thread.
    static std::mutex& mutex();

    // Per-source state, used by AudioSource.
    struct SourceParams {
        float volume = 1.0f;
        float pitch = 1.0f;
        bool mute = false;
        bool loop = false;
        std::shared_ptr<AudioMixerGroup> group;
    };
    static int CreateSource();
    static void DestroySource(int id);
    static void SetParams(int id, const SourceParams& p);
    static void PlayMain(int id, std::shared_ptr<const AudioClip> clip, double startSeconds = 0.0);
    static void StopMain(int id);
    static void StopAll(int id);
    static void SetPaused(int id, bool paused);
    static void PlayOneShot(int id, std::shared_ptr<const AudioClip> clip, float volumeScale);
    static bool IsPlaying(int id);
    /// Position of the main voice in seconds of its clip.
    static double MainTime(int id);
    /// Sources that currently play something (main voice or one-shots).
    static int playingCount();

    // Listener state (AudioListener's static properties).
    static float listenerVolume();
    static void SetListenerVolume(float v);
    static bool listenerPaused();
    static void SetListenerPaused(bool paused);
};

}  // namespace engine
