/*
 * Mixes the active voices of all sources into float stereo, driven either by the SDL device
 * callback or, without a device, by a per-frame callback on the game thread. Game code reaches a
 * source by id and changes it under one mutex, which the mixer also holds for a whole block. The
 * mixer only marks ended voices as inactive; Collect later drops finished one-shots, so that clips
 * are not freed on the audio thread. Functions ending in Locked expect the mutex to be held, and
 * the mutex is not recursive.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Voice {
    std::shared_ptr<const AudioClip> clip;  // released on the game thread only
    double pos = 0.0;                       // in clip frames
    float scale = 1.0f;
    bool active = false;
};

// One slot per id, reused after the source is destroyed. The paused flag holds the main voice
// only.
struct Source {
    bool alive = false;
    bool paused = false;
    AudioSystem::SourceParams params;
    Voice main;
    std::vector<Voice> shots;
};

// The mutex covers the sources, free ids, tap and frame count. The listener values are atomic, so
// they can be set and read without it.
struct State {
    std::mutex m;
    std::vector<Source> sources;
    std::vector<int> freeIds;
    AudioBackend backend = AudioBackend::Null;
    SDL_AudioDeviceID device = 0;
    std::function<void(const float*, int)> tap;
    double pendingFrames = 0.0;
    uint64_t mixedFrames = 0;
    std::vector<float> scratch;
    std::atomic<float> listenerVolume{1.0f};
    std::atomic<bool> listenerPaused{false};
};

// Never destroyed: sources that die during static destruction at exit still find it.
State& S()
{
    static auto* s = new State();
    return *s;
}

// Call with the lock held and drop the pointer before releasing it, since CreateSource may move
// the whole vector. Unknown and destroyed ids give nullptr, which callers treat as nothing to do.
Source* Find(int id)
{
    auto& s = S();
    if (id < 0 || id >= static_cast<int>(s.sources.size()) || !s.sources[id].alive) return nullptr;
    return &s.sources[id];
}

// Moves a voice on without mixing it (silent groups still keep time). False once it ended.
bool SkipVoice(Voice& v, bool loop, double step, int frames)
{
    const double n = v.clip->samples();
    if (n <= 0) return false;
    v.pos += step * frames;
    if (v.pos >= n) {
        if (!loop) return false;
        // fmod rather than one subtraction, because a long skip can pass the end several times:
        // 2300 in a clip of 1000 frames becomes 300.
        v.pos = std::fmod(v.pos, n);
    }
    return true;
}

// Adds a voice into out with linear interpolation between source frames. False once it ended.
bool MixVoice(Voice& v, bool loop, float pitch, float gain, float* out, int frames)
{
    const AudioClip& c = *v.clip;
    const int n = c.samples();
    if (n <= 0) return false;
    // Clip frames per output frame. A clip at half the output rate moves 0.5 at pitch 1 and 1.0 at
    // pitch 2; pitch 0 stays on one frame.
    const double step = static_cast<double>(pitch) * c.frequency() / AudioSystem::kOutputRate;
    if (gain == 0.0f) return SkipVoice(v, loop, step, frames);
    const int16_t* data = c.data().data();
    const int ch = c.channels();
    const float scaled = gain * (1.0f / 32768.0f);  // stored samples to -1..1, times the gain
    for (int i = 0; i < frames; ++i) {
        // Checked before each read so that i0 stays inside the clip, also when playback was
        // started past the end.
        if (v.pos >= n) {
            if (!loop) return false;
            v.pos = std::fmod(v.pos, static_cast<double>(n));
        }
        // The fraction of the position is the blend weight: at 2.25, between samples 100 and 200,
        // the result is 100 + 100 * 0.25 = 125.
        const int i0 = static_cast<int>(v.pos);
        const float frac = static_cast<float>(v.pos - i0);
        int i1 = i0 + 1;
        // The last frame has no successor: a loop blends into frame 0 to hide the seam, and a
        // single play repeats the frame.
        if (i1 >= n) i1 = loop ? 0 : i0;
        const float l0 = data[i0 * ch], l1 = data[i1 * ch];
        float l = l0 + (l1 - l0) * frac;
        float r = l;
        if (ch > 1) {
            const float r0 = data[i0 * ch + 1], r1 = data[i1 * ch + 1];
            r = r0 + (r1 - r0) * frac;
        }
        // Added to what earlier voices wrote, so the buffer must start cleared. Sums beyond [-1,
        // 1] are not limited here. A mono clip gives both sides the same value.
        out[2 * i] += l * scaled;
        out[2 * i + 1] += r * scaled;
        v.pos += step;
    }
    // Catches a voice that ended exactly with this block, so it does not count as playing until
    // the next one.
    return loop || v.pos < n;
}

void MixLocked(float* out, int frames)
{
    auto& s = S();
    // Cleared even while the listener is paused, so a pause gives silence. Paused blocks still
    // count as mixed and still reach the tap.
    std::fill(out, out + static_cast<size_t>(frames) * AudioSystem::kOutputChannels, 0.0f);
    s.mixedFrames += static_cast<uint64_t>(frames);
    if (!s.listenerPaused.load()) {
        const float listener = s.listenerVolume.load();
        for (Source& src : s.sources) {
            if (!src.alive) continue;
            const auto& p = src.params;
            // A zero gain does not skip the source: its voices still move on, so unmuting picks up
            // where the sound would have been.
            float gain = p.mute ? 0.0f : p.volume * listener;
            if (gain != 0.0f && p.group) gain *= p.group->EffectiveGainLocked();
            if (src.main.active && !src.paused && src.main.clip)
                src.main.active = MixVoice(src.main, p.loop, p.pitch, gain, out, frames);
            // One-shots do not loop and ignore the source's pause, but share its pitch and gain.
            // With a gain of 0.5 and a scale of 0.5, one plays at 0.25.
            for (Voice& v : src.shots)
                if (v.active && v.clip) v.active = MixVoice(v, false, p.pitch, gain * v.scale, out, frames);
        }
    }
    // Runs with the lock held, so a tap must not call anything that takes it, such as Render or
    // PlayOneShot.
    if (s.tap) s.tap(out, frames);
}

// What MixLocked does to the voices, without the sound.
void SkipLocked(int frames)
{
    // Keep the conditions here in step with MixLocked, or voices would keep different time
    // depending on whether a tap is set. The mixed frame count is left alone.
    auto& s = S();
    if (s.listenerPaused.load()) return;
    for (Source& src : s.sources) {
        if (!src.alive) continue;
        const float pitch = src.params.pitch;
        auto step = [pitch](const Voice& v) {
            return static_cast<double>(pitch) * v.clip->frequency() / AudioSystem::kOutputRate;
        };
        if (src.main.active && !src.paused && src.main.clip)
            src.main.active = SkipVoice(src.main, src.params.loop, step(src.main), frames);
        for (Voice& v : src.shots)
            if (v.active && v.clip) v.active = SkipVoice(v, false, step(v), frames);
    }
}

void SDLCALL DeviceCallback(void*, Uint8* stream, int len)
{
    std::lock_guard<std::mutex> lock(S().m);
    // SDL gives the length in bytes: a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    MixLocked(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * AudioSystem::kOutputChannels));
}

void CloseDevice()
{
    // Call without the lock: closing waits for a running callback, and that callback may itself be
    // waiting for the lock.
    auto& s = S();
    if (s.device) {
        SDL_CloseAudioDevice(s.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.device = 0;
    }
    s.backend = AudioBackend::Null;
}

// Frees what the mixing thread has finished with (clips of ended one-shots).
void Collect()
{
    std::lock_guard<std::mutex> lock(S().m);
    for (Source& src : S().sources) {
        if (!src.alive) continue;
        // An ended main voice keeps its clip, so MainTime can still report where it stopped.
        std::erase_if(src.shots, [](const Voice& v) { return !v.active; });
    }
}

// The sound library prints its own errors (eight lines where no card is found) before the device
// fails to open; the game says that in one line of its own, which carries the window library's
// reason. The handler may run on the library's device-watching thread, so it only drops them.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa()
{
    // Tried once per process, whether or not the library is found.
    static bool done = false;
    if (done) return;
    done = true;
    // Reached by name, as the window library reaches it (a machine without it needs nothing
    // here), and kept loaded for the process: the window library uses the same copy.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(DropAlsaError);
}

}  // namespace

std::mutex& AudioSystem::mutex()
{
    return S().m;
}

bool AudioSystem::Init(AudioBackend backend)
{
    auto& s = S();
    // Asking again for the running backend must not interrupt the sound. Any other request closes
    // the current device first, which leaves the null backend in place if opening fails below.
    if (backend == s.backend && (backend == AudioBackend::Null || s.device)) return true;
    CloseDevice();
    if (backend == AudioBackend::Null) return true;
    // Must come before SDL starts its audio, as that is when the messages would appear.
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("audio: no audio subsystem: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = DeviceCallback;
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
    if (!s.device) {
        Debug::LogWarning(std::string("audio: no sound device (") + SDL_GetError() + "): the game plays silently");
        // Undoes the successful subsystem start, since CloseDevice does so only when a device is
        // open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.backend = AudioBackend::Device;
    static bool closeAtExit = false;
    // Init can run many times, but the exit handler is registered once.
    if (!closeAtExit) {
        closeAtExit = true;
        std::atexit([] { CloseDevice(); });  // stop the callback thread before the statics go
    }
    // SDL opens devices paused; the callbacks start here, once the state is set.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void AudioSystem::Shutdown()
{
    // Closed before locking, so that a callback waiting for the lock can finish. The sources stay
    // alive, and the ids held by components remain usable.
    CloseDevice();
    std::lock_guard<std::mutex> lock(S().m);
    for (Source& src : S().sources) {
        src.main.active = false;
        src.shots.clear();
    }
}

AudioBackend AudioSystem::backend()
{
    return S().backend;
}

void AudioSystem::Render(float* out, int frames)
{
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(S().m);
    MixLocked(out, frames);
}

void AudioSystem::Advance(double seconds)
{
    auto& s = S();
    // The negated form also turns away NaN, which would otherwise stick in pendingFrames.
    if (!(seconds > 0.0)) return;
    s.pendingFrames += seconds * kOutputRate;
    // Only whole frames are run and the rest carries over: with 800.4 due, 800 run and 0.4 waits,
    // so short steps lose no time.
    int frames = static_cast<int>(s.pendingFrames);
    s.pendingFrames -= frames;
    if (frames <= 0) return;
    {
        // Nobody hears the null backend: unless a tap reads the mix, the voices only keep time.
        std::lock_guard<std::mutex> lock(s.m);
        if (!s.tap) {
            SkipLocked(frames);
            return;
        }
    }
    // Small chunks keep the scratch buffer at a fixed size however long the step is: 2500 frames
    // run as 1024, 1024 and 452.
    constexpr int kChunk = 1024;
    s.scratch.resize(static_cast<size_t>(kChunk) * kOutputChannels);
    while (frames > 0) {
        int n = std::min(frames, kChunk);
        Render(s.scratch.data(), n);
        frames -= n;
    }
}

uint64_t AudioSystem::mixedFrames()
{
    std::lock_guard<std::mutex> lock(S().m);
    return S().mixedFrames;
}

void AudioSystem::SetOutputTap(std::function<void(const float*, int)> tap)
{
    std::lock_guard<std::mutex> lock(S().m);
    S().tap = std::move(tap);
}

void AudioSystem::Install()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddPhaseCallback(Phase::PostFrame, [] {
        // With a device open its callback moves the voices, so advancing here too would play them
        // too fast. Unscaled time keeps the game's time scale from changing the sound.
        if (S().backend == AudioBackend::Null) Advance(Time::unscaledDeltaTime());
        // After Advance, so one-shots that ended in this frame go at once.
        Collect();
    });
}

int AudioSystem::CreateSource()
{
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.m);
    int id;
    // Ids are indices, and freed ones are handed out again, so an id must not be used after
    // DestroySource: it may by then belong to another source.
    if (!s.freeIds.empty()) {
        id = s.freeIds.back();
        s.freeIds.pop_back();
    } else {
        id = static_cast<int>(s.sources.size());
        s.sources.emplace_back();
    }
    s.sources[id] = Source{};
    s.sources[id].alive = true;
    return id;
}

void AudioSystem::DestroySource(int id)
{
    Source old;
    {
        std::lock_guard<std::mutex> lock(S().m);
        Source* src = Find(id);
        // A second call for the same id ends here, which keeps the id from entering the free list
        // twice.
        if (!src) return;
        old = std::move(*src);  // clips and groups are released outside the lock
        *src = Source{};
        S().freeIds.push_back(id);
    }
}

void AudioSystem::SetParams(int id, const SourceParams& p)
{
    // Declared before the lock so that it is destroyed after it: dropping the last handle to a
    // group can free an entire mixer, and that should not hold up the audio thread.
    std::shared_ptr<AudioMixerGroup> oldGroup;
    std::lock_guard<std::mutex> lock(S().m);
    if (Source* src = Find(id)) {
        oldGroup = std::move(src->params.group);
        src->params = p;
    }
}

void AudioSystem::PlayMain(int id, std::shared_ptr<const AudioClip> clip, double startSeconds)
{
    // Outlives the lock, so the previous clip is let go after the mixer can run again.
    std::shared_ptr<const AudioClip> old;
    std::lock_guard<std::mutex> lock(S().m);
    Source* src = Find(id);
    if (!src) return;
    old = std::move(src->main.clip);
    src->main.clip = std::move(clip);
    // Seconds become clip frames: 1.5 s at 44100 Hz is frame 66150. Negative starts count as 0.
    src->main.pos = src->main.clip ? std::max(0.0, startSeconds) * src->main.clip->frequency() : 0.0;
    src->main.active = src->main.clip != nullptr;
    src->paused = false;
}

void AudioSystem::StopMain(int id)
{
    std::lock_guard<std::mutex> lock(S().m);
    if (Source* src = Find(id)) {
        src->main.active = false;
        // Rewinds so that MainTime reads 0. The clip stays held, and one-shots are not touched.
        src->main.pos = 0.0;
        src->paused = false;
    }
}

void AudioSystem::StopAll(int id)
{
    // Takes the one-shots out under the lock and frees them after it is released.
    std::vector<Voice> old;
    std::lock_guard<std::mutex> lock(S().m);
    if (Source* src = Find(id)) {
        src->main.active = false;
        src->main.pos = 0.0;
        src->paused = false;
        old.swap(src->shots);
    }
}

void AudioSystem::SetPaused(int id, bool paused)
{
    std::lock_guard<std::mutex> lock(S().m);
    if (Source* src = Find(id)) src->paused = paused;
}

void AudioSystem::PlayOneShot(int id, std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    if (!clip) return;
    std::lock_guard<std::mutex> lock(S().m);
    if (Source* src = Find(id)) {
        Voice v;
        v.clip = std::move(clip);
        // No upper limit: a scale of 2 doubles the amplitude. Negative scales would flip the wave,
        // so they become silence.
        v.scale = std::max(0.0f, volumeScale);
        v.active = true;
        src->shots.push_back(std::move(v));
    }
}

bool AudioSystem::IsPlaying(int id)
{
    std::lock_guard<std::mutex> lock(S().m);
    Source* src = Find(id);
    // Looks at the main voice only; one-shots and a paused listener make no difference.
    return src && src->main.active && !src->paused;
}

double AudioSystem::MainTime(int id)
{
    std::lock_guard<std::mutex> lock(S().m);
    Source* src = Find(id);
    if (!src || !src->main.clip || src->main.clip->frequency() <= 0) return 0.0;
    // This is the place in the clip, not the time since it started: at pitch 2, one second of play
    // gives 2.
    return src->main.pos / src->main.clip->frequency();
}

int AudioSystem::playingCount()
{
    std::lock_guard<std::mutex> lock(S().m);
    int n = 0;
    for (const Source& src : S().sources) {
        if (!src.alive) continue;
        // Counts sources, not voices: a main clip with three one-shots adds 1. A paused source
        // still counts while a one-shot is active.
        bool any = src.main.active && !src.paused;
        for (const Voice& v : src.shots) any = any || v.active;
        n += any ? 1 : 0;
    }
    return n;
}

float AudioSystem::listenerVolume()
{
    return S().listenerVolume.load();
}
void AudioSystem::SetListenerVolume(float v)
{
    // Takes effect from the next mixed block, as the mixer reads the value once per block.
    S().listenerVolume.store(std::clamp(v, 0.0f, 1.0f));
}
bool AudioSystem::listenerPaused()
{
    return S().listenerPaused.load();
}
void AudioSystem::SetListenerPaused(bool paused)
{
    S().listenerPaused.store(paused);
}

}  // namespace engine
