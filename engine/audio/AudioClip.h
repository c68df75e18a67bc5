#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

/// Decoded sound: interleaved float samples in [-1, 1], one or two channels. Loaded from .wav
/// (PCM 8/16/24/32-bit or 32-bit float) and .ogg (Vorbis) files; the length is known without
/// any audio device.
class AudioClip : public Asset {
public:
    /// An empty clip of the given shape (fill it with SetData). Channels are 1 or 2.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);
    /// Decodes a WAV file's bytes; nullptr with a message on failure.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, std::string& error);
    /// Decodes an Ogg Vorbis file's bytes; nullptr with a message on failure.
    static std::shared_ptr<AudioClip> FromOgg(const std::vector<uint8_t>& bytes, std::string& error);
    /// Registers the .wav and .ogg loaders with the resource loader registry. Idempotent.
    static void RegisterLoader();

    /// Frames (samples per channel).
    int samples() const { return mFrames; }
    int channels() const { return mChannels; }
    /// Sample rate in Hz.
    int frequency() const { return mFrequency; }
    /// Seconds at pitch 1.
    float length() const { return mFrequency > 0 ? static_cast<float>(mFrames) / mFrequency : 0.0f; }
    /// Interleaved samples (frames × channels), 16-bit: what every shipped sound holds, at half
    /// the memory of floats (the two hall tracks play together, decoded whole).
    const std::vector<int16_t>& data() const { return mData; }
    /// One interleaved sample as -1..1.
    float sample(size_t i) const { return mData[i] * (1.0f / 32768.0f); }
    /// A -1..1 sample as stored (clamped, rounded).
    static int16_t ToStored(float v);
    /// Writes interleaved samples from frame offset on; false when they do not fit. Call before
    /// the clip is played.
    bool SetData(const std::vector<float>& interleaved, int frameOffset = 0);

private:
    int mFrames = 0;
    int mChannels = 1;
    int mFrequency = 44100;
    std::vector<int16_t> mData;
};

}  // namespace engine
