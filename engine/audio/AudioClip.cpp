/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved 16-bit samples, and hooks both decoders
 * into the asset loaders. Each decoder has Create size a zero-filled buffer and then fills it: WAV
 * samples pass through float and ToStored, while Vorbis output is already 16-bit and is copied as
 * it is. A decoder that fails returns null with a message in error. The buffer holds frames times
 * channels samples, which the bounds check in SetData relies on.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/resources/AssetLoaders.h"

namespace engine {

namespace {

uint32_t U32(const uint8_t* p)
{
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does
    // not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// One sample of the given width and format as a float in [-1, 1].
float ReadSample(const uint8_t* p, int bits, bool isFloat)
{
    if (isFloat) {
        float f;
        // Copied because p may not be aligned for a float. Values outside [-1, 1] pass through
        // here and are clamped later by ToStored.
        std::memcpy(&f, p, 4);
        return f;
    }
    switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 192 gives 0.5.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of the int so that shifting back down by 8 carries the
        // sign: FF FF FF becomes 0xFFFFFF00 and then -1, not 16777215.
        int32_t v = (p[0] << 8) | (p[1] << 16) | (static_cast<int32_t>(p[2]) << 24);
        return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file, bool& ok)
{
    std::string text;
    ok = AssetLoaders::ReadFile(file, text);
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency)
{
    // Zero frames is allowed and gives an empty clip.
    if (frames < 0 || channels < 1 || channels > 2 || frequency <= 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->SetPath(std::move(name));
    clip->mFrames = frames;
    clip->mChannels = channels;
    clip->mFrequency = frequency;
    clip->mData.assign(static_cast<size_t>(frames) * channels, 0);
    return clip;
}

bool AudioClip::SetData(const std::vector<float>& interleaved, int frameOffset)
{
    if (frameOffset < 0) return false;
    // Offsets count frames but the buffer counts samples: frame 10 of a stereo clip starts at
    // sample 20. Data that would run past the end is refused before anything is written.
    size_t start = static_cast<size_t>(frameOffset) * mChannels;
    if (start + interleaved.size() > mData.size()) return false;
    std::transform(interleaved.begin(), interleaved.end(), mData.begin() + static_cast<std::ptrdiff_t>(start), ToStored);
    return true;
}

int16_t AudioClip::ToStored(float v)
{
    // NaN is the one value unequal to itself. It is stored as silence, because clamp would hand it
    // on to the integer cast.
    if (!(v == v)) return 0;
    const float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * 32768.0f);
    // 1.0 scales to 32768, one more than int16_t holds, so it is stored as 32767; -1.0 fits as
    // -32768, and 0.5 gives 16384.
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& bytes, std::string& error)
{
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "wav: not a RIFF/WAVE file";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Walks the chunks behind the 12-byte header in whatever order they come and steps over
    // unknown ones. A chunk needs 8 bytes for its id and length.
    for (size_t pos = 12; pos + 8 <= size;) {
        uint32_t len = U32(b + pos + 4);
        const uint8_t* body = b + pos + 8;
        size_t avail = size - (pos + 8);
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && len >= 16 && avail >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            // The extensible form keeps the actual format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk.
            if (format == kFormatExtensible && len >= 40 && avail >= 40) format = U16(body + 24);
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(len, avail);  // a truncated file keeps what it has
        }
        // Chunks are padded to an even length that len does not include: a 5-byte chunk moves pos
        // by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<size_t>(len) + (len & 1u);
    }
    if (!format || !data) {
        error = "wav: missing fmt or data chunk";
        return nullptr;
    }
    bool isFloat = format == kFormatFloat;
    if ((format != kFormatPcm && !isFloat) || (isFloat && bits != 32) ||
        (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "wav: unsupported sample format";
        return nullptr;
    }
    if (channels < 1 || channels > 2 || rate == 0 || rate > 384000) {
        error = "wav: unsupported channel count or rate";
        return nullptr;
    }
    const int bytesPerSample = bits / 8;
    const size_t frameBytes = static_cast<size_t>(bytesPerSample) * channels;
    // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames. The
    // checks above keep frameBytes from being zero.
    const int frames = static_cast<int>(dataSize / frameBytes);
    auto clip = Create("", frames, channels, static_cast<int>(rate));
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i)
        clip->mData[i] = ToStored(ReadSample(data + i * bytesPerSample, bits, isFloat));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(const std::vector<uint8_t>& bytes, std::string& error)
{
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
        error = "ogg: not a readable Vorbis stream";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    if (channels >= 1 && rate > 0) {
        // More than two channels are folded down to their first two.
        int keep = std::min(channels, 2);
        clip = Create("", frames, keep, rate);
        // Reading strides by the stream's channel count, writing by keep: with 6 channels, frame 2
        // comes from samples 12 and 13 and lands at 4 and 5.
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < keep; ++c)
                clip->mData[static_cast<size_t>(f) * keep + c] = pcm[static_cast<size_t>(f) * channels + c];
    } else {
        error = "ogg: no channels";
    }
    // The decoder allocated pcm with malloc, and the clip holds its own copy by now.
    std::free(pcm);
    return clip;
}

void AudioClip::RegisterLoader()
{
    auto load = [](const AssetSource& src, std::string& error) -> std::shared_ptr<Asset> {
        bool ok = false;
        auto bytes = ReadBytes(src.file, ok);
        if (!ok) {
            error = "audio: cannot read " + src.file.string();
            return nullptr;
        }
        auto clip = src.extension == ".ogg" ? FromOgg(bytes, error) : FromWav(bytes, error);
        // The decoders create their clips without a name, so the resource path is filled in here.
        if (clip) clip->SetPath(src.resourcePath);
        return clip;
    };
    AssetLoader loader;
    loader.type = typeid(AudioClip);
    loader.typeName = "AudioClip";
    loader.extensions = {".ogg", ".wav"};
    loader.load = load;
    AssetLoaders::Register(std::move(loader));
}

}  // namespace engine
