/*
 * Checks the audio engine by arithmetic: sources play clips of one constant level, a block is
 * mixed, and the output is compared with the sum of level times gain. The fixture gives every test
 * a fresh runtime on the null backend, where time moves when a test calls AudioSystem::Render or
 * steps Runtime::Frame. Listener volume, listener pause, backend and output tap are global state,
 * so the fixture restores them around each test. Later tests build WAV bytes in memory, load clips
 * and mixers from a temporary resource folder, and read source fields from JSON. The last one
 * opens an SDL device, whose callback mixes while the test thread changes settings.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "tests/support/BuildPaths.h"

using namespace engine;

namespace {

// Frame counts written out below assume this is 48000: 0.1 s is 4800 frames, and a 0.02 s step of
// the frame loop is 960.
constexpr int kRate = AudioSystem::kOutputRate;

// A clip holding one constant level: the mix of such clips is easy to read.
std::shared_ptr<AudioClip> Level(float value, float seconds, int rate = kRate, int channels = 1)
{
    // Rounded, not cut, so a float product landing just under a whole number doesn't lose a frame.
    // 0.1 s at 48000 gives 4800.
    int frames = static_cast<int>(std::lround(seconds * rate));
    auto clip = AudioClip::Create("level", frames, channels, rate);
    // Samples of the channels share one array, so a stereo second at 48000 holds 96000 floats. The
    // cast comes before the product so that it isn't computed in int.
    clip->SetData(std::vector<float>(static_cast<size_t>(frames) * channels, value));
    return clip;
}

class AudioTest : public ::testing::Test {
protected:
    // The listener settings outlive a test: the first one below leaves the volume at 0.5 and the
    // listener paused, which would halve or silence the levels the next one expects.
    void SetUp() override
    {
        Runtime::Reset();
        RegisterAudioTypes();
        AudioSystem::Init(AudioBackend::Null);
        AudioListener::SetVolume(1.0f);
        AudioListener::SetPause(false);
    }
    void TearDown() override
    {
        // The tap goes first. Tests install lambdas that refer to their own local variables, and
        // those are gone once the test body has returned.
        AudioSystem::SetOutputTap(nullptr);
        Runtime::Reset();
        // Returns to the null backend even when a test left early with the device still open.
        AudioSystem::Init(AudioBackend::Null);
    }

    // Builds a source that stays silent until the test calls Play. Without a group no mixer gain
    // applies, so its level reaches the output unscaled except by its own and the listener's
    // settings. The pointer is usable until its game object is destroyed.
    static AudioSource* Source(std::shared_ptr<AudioClip> clip, std::shared_ptr<AudioMixerGroup> group = nullptr)
    {
        GameObject* go = GameObject::Create("source");
        auto* s = go->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(std::move(clip));
        s->SetOutputAudioMixerGroup(std::move(group));
        return s;
    }

    // Renders a block and returns its first left sample (constant clips make every sample alike).
    static float Sample(int frames = 256)
    {
        // The filler is a level no test expects, so a Render that left the buffer untouched would
        // show up instead of passing for silence. Rendering also moves the playing voices on by
        // the given number of frames.
        std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
        AudioSystem::Render(out.data(), frames);
        return out[0];
    }

    // How many output frames the source plays until it stops.
    static int FramesUntilStopped(AudioSource* s, int limit)
    {
        std::vector<float> out(2 * 64);
        // The state is looked at before each block of 64, so the result is a multiple of 64 and
        // can exceed the true length by up to 63: a clip of 2400 frames reports 2432. A source
        // that doesn't stop reports the limit, which also ends the loop.
        for (int played = 0; played < limit; played += 64) {
            if (!s->isPlaying()) return played;
            AudioSystem::Render(out.data(), 64);
        }
        return limit;
    }
};

// The mono and the stereo clip add up to 0.25 + 0.5 = 0.75 on both sides. Half volume on the
// second gives 0.25 + 0.25 = 0.5, muting the first leaves 0.25, and the listener at half gives
// 0.125. The clips last a second, so neither runs out during these few blocks.
TEST_F(AudioTest, TwoSourcesMixIntoBothChannels)
{
    AudioSource* a = Source(Level(0.25f, 1.0f));
    AudioSource* b = Source(Level(0.5f, 1.0f, kRate, 2));
    a->Play();
    b->Play();
    std::vector<float> out(2 * 128);
    AudioSystem::Render(out.data(), 128);
    for (float v : out) ASSERT_NEAR(v, 0.75f, 1e-6f);

    b->SetVolume(0.5f);
    EXPECT_NEAR(Sample(), 0.5f, 1e-6f);
    a->SetMute(true);
    EXPECT_NEAR(Sample(), 0.25f, 1e-6f);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(Sample(), 0.125f, 1e-6f);
    AudioListener::SetPause(true);
    EXPECT_EQ(Sample(), 0.0f);
}

TEST_F(AudioTest, GroupVolumesInDecibelsScaleTheirSources)
{
    auto mixer = AudioMixer::Create("GameMixer");
    auto sfx = mixer->AddGroup("SFX");
    // Nested below SFX, so the parameter set in the loop reaches the source through its parent
    // group and not through the group it plays into.
    auto important = mixer->AddGroup("Important", sfx.get());
    ASSERT_TRUE(mixer->ExposeParameter("SFXVolume", sfx.get()));
    ASSERT_TRUE(mixer->ExposeParameter("MasterVolume", mixer->masterGroup().get()));
    AudioSource* s = Source(Level(0.5f, 5.0f), important);
    s->Play();

    struct Case {
        float db;
        float gain;
    };
    // Gain is 10^(dB / 20): -6 dB gives 10^-0.3 = 0.50119. The lower bound of -80 dB counts as
    // full silence, not as the 0.0001 of the formula. 40 dB is held at 20, a gain of 10, so the
    // expected sample is 5.0: the mix isn't cut off at 1.
    const Case cases[] = {{0.0f, 1.0f},   {-6.0f, 0.50119f}, {-10.0f, 0.31623f}, {6.0f, 1.99526f},
                          {-80.0f, 0.0f}, {-200.0f, 0.0f},   {40.0f, 10.0f}};  // clamped to [-80, 20]
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.db));
        EXPECT_NEAR(Sample(), 0.5f * c.gain, 1e-4f);
    }
    // Starts at a value the mixer doesn't hold, so the call must have written it. The last case
    // asked for 40 dB and the clamped 20 is what reads back.
    float db = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, 20.0f);

    // Ancestors multiply: -6 dB on the master and on SFX quarter the level.
    mixer->SetFloat("SFXVolume", -6.0f);
    mixer->SetFloat("MasterVolume", -6.0f);
    EXPECT_NEAR(Sample(), 0.5f * 0.50119f * 0.50119f, 1e-4f);
    // Silence is compared exactly here, which the tolerance in the loop could not tell from a gain
    // of 0.0001.
    mixer->SetFloat("MasterVolume", -80.0f);
    EXPECT_EQ(Sample(), 0.0f);
    EXPECT_TRUE(s->isPlaying());  // silent, not stopped

    // Clearing drops the set value and the group falls back to its own volume, 0 dB for both
    // groups here, so the clip's 0.5 comes through again.
    ASSERT_TRUE(mixer->ClearFloat("MasterVolume"));
    ASSERT_TRUE(mixer->ClearFloat("SFXVolume"));
    EXPECT_NEAR(Sample(), 0.5f, 1e-6f);

    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0.0f));
    // A failed read must leave the caller's variable alone; 3 dB is a marker that no group was
    // given.
    db = 3.0f;
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", db));
    EXPECT_EQ(db, 3.0f);
    // A name already exposed can't be given to a second group. The refusal leaves the list as it
    // was, in the order of exposure.
    EXPECT_FALSE(mixer->ExposeParameter("SFXVolume", important.get()));
    EXPECT_EQ(mixer->exposedParameters(), (std::vector<std::string>{"SFXVolume", "MasterVolume"}));
}

TEST_F(AudioTest, PitchResamplesAndChangesThePlayingTime)
{
    // 0.1 s at the output rate, and the same length recorded at half the rate.
    struct Case {
        int clipRate;
        float pitch;
        int expectedFrames;
    };
    // Expected frames are the clip's seconds divided by pitch, times the output rate: 0.1 / 0.5 ×
    // 48000 = 9600. The clip at half the rate holds 2400 frames, but each lasts two output frames,
    // so it also takes 4800.
    const Case cases[] = {{kRate, 1.0f, 4800}, {kRate, 0.5f, 9600}, {kRate, 2.0f, 2400}, {kRate / 2, 1.0f, 4800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
        AudioSource* s = Source(Level(0.5f, 0.1f, c.clipRate));
        s->SetPitch(c.pitch);
        s->Play();
        int frames = FramesUntilStopped(s, 20000);
        // The tolerance is the block size FramesUntilStopped counts in.
        EXPECT_NEAR(frames, c.expectedFrames, 64);
        Object::DestroyImmediate(s->gameObject());
    }
    // Halfway through a pitch-0.5 clip the position is a quarter of the clip.
    AudioSource* s = Source(Level(0.5f, 0.2f));
    s->SetPitch(0.5f);
    s->Play();
    std::vector<float> out(2 * 4800);
    AudioSystem::Render(out.data(), 4800);
    // 4800 output frames are 0.1 s of real time, and at pitch 0.5 they use up 0.05 s of the clip.
    // The position is thus measured in clip seconds, not in time elapsed.
    EXPECT_NEAR(s->time(), 0.05f, 1e-3f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, NullBackendAdvancesWithTheFrameLoop)
{
    auto clip = Level(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    AudioSource* normal = Source(clip);
    AudioSource* slow = Source(clip);
    slow->SetPitch(0.5f);
    normal->Play();
    slow->Play();
    for (int i = 0; i < 24; ++i) Runtime::Frame(0.02);  // 0.48 s
    EXPECT_TRUE(normal->isPlaying());
    EXPECT_NEAR(normal->time(), 0.48f, 0.02f);
    for (int i = 0; i < 3; ++i) Runtime::Frame(0.02);  // 0.54 s
    EXPECT_FALSE(normal->isPlaying());
    EXPECT_TRUE(slow->isPlaying());
    for (int i = 0; i < 22; ++i) Runtime::Frame(0.02);  // 0.98 s
    EXPECT_TRUE(slow->isPlaying());
    for (int i = 0; i < 3; ++i) Runtime::Frame(0.02);  // 1.04 s
    EXPECT_FALSE(slow->isPlaying());
}

TEST_F(AudioTest, NullBackendKeepsTimeWithoutMixingUnlessTapped)
{
    // The same voices, once mixed sample by sample and once moved on by the frame loop with no
    // device: positions and ends agree, and nothing is mixed for nobody to hear.
    struct Voice {
        float seconds;
        int rate;
        float pitch;
        bool loop;
        bool oneShot;
    };
    const Voice voices[] = {
        {0.5f, kRate, 1.0f, false, false},       // ends within the run
        {0.3f, kRate, 1.25f, true, false},       // loops several times
        {0.7f, kRate / 2, 0.75f, false, false},  // resampled, still playing at the end
        {0.2f, kRate, 1.0f, false, true},        // a one-shot that ends
    };
    // Builds a new set of sources from the table, so both runs start from the same positions.
    auto start = [&](std::vector<AudioSource*>& out) {
        for (const Voice& v : voices) {
            AudioSource* s = Source(Level(0.1f, v.seconds, v.rate));
            s->SetPitch(v.pitch);
            s->SetLoop(v.loop);
            if (v.oneShot) s->PlayOneShot(s->clip(), 1.0f);
            else s->Play();
            out.push_back(s);
        }
    };
    // The mixed run renders blocks of 960 frames, which is 0.02 s at 48000, so both runs cover the
    // same 0.6 s in equal steps. The looping voice then stands at 0.6 × 1.25 = 0.75 s, which wraps
    // twice over 0.3 s to 0.15 s.
    constexpr int kFrames = 30;  // 0.6 s at 0.02 s a frame
    std::vector<AudioSource*> mixed, skipped;
    start(mixed);
    std::vector<float> block(2 * 960);
    for (int i = 0; i < kFrames; ++i) AudioSystem::Render(block.data(), 960);
    std::vector<std::pair<bool, float>> expected;
    for (AudioSource* s : mixed) expected.emplace_back(s->isPlaying(), s->time());
    // Taken before the first set is destroyed; after that the count must cover the second set
    // alone to be comparable.
    const int playingMixed = AudioSystem::playingCount();
    for (AudioSource* s : mixed) Object::DestroyImmediate(s->gameObject());

    start(skipped);
    // The counter runs on and the first run has already raised it, so the check needs this
    // starting value.
    const uint64_t mixedBefore = AudioSystem::mixedFrames();
    for (int i = 0; i < kFrames; ++i) Runtime::Frame(0.02);
    EXPECT_EQ(AudioSystem::mixedFrames(), mixedBefore) << "the null backend mixed output nobody reads";
    EXPECT_EQ(AudioSystem::playingCount(), playingMixed);
    for (size_t i = 0; i < skipped.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "voice " << i);
        EXPECT_EQ(skipped[i]->isPlaying(), expected[i].first);
        EXPECT_NEAR(skipped[i]->time(), expected[i].second, 1e-4f);
    }

    // With a tap the output is read: the null backend mixes it.
    std::atomic<float> peak{0.0f};
    AudioSystem::SetOutputTap([&](const float* out, int frames) {
        for (int i = 0; i < frames * 2; ++i) peak.store(std::max(peak.load(), std::fabs(out[i])));
    });
    Runtime::Frame(0.02);
    EXPECT_GT(AudioSystem::mixedFrames(), mixedBefore);
    // The looping and the resampled voice still play at 0.1 each, while the 0.5 s clip and the
    // one-shot have ended.
    EXPECT_NEAR(peak.load(), 0.2f, 1e-3f);  // the two voices still playing
}

TEST_F(AudioTest, SourceControlsLoopPauseStopOneShotsAndDisabling)
{
    AudioSource* s = Source(Level(0.25f, 0.1f));
    s->SetLoop(true);
    s->Play();
    // 14400 frames over a clip of 4800: without looping it would have stopped long before the end
    // of the block.
    std::vector<float> out(2 * 4800 * 3);
    AudioSystem::Render(out.data(), 4800 * 3);  // three lengths
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(Sample(), 0.25f, 1e-6f);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // The position is read before rendering, so the check after it shows that a paused source is
    // silent and also doesn't move on.
    float at = s->time();
    EXPECT_EQ(Sample(), 0.0f);
    EXPECT_FLOAT_EQ(s->time(), at);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());

    s->PlayOneShot(Level(0.5f, 0.05f), 0.5f);
    EXPECT_NEAR(Sample(), 0.5f, 1e-6f);  // 0.25 + 0.5 × 0.5
    // The one-shot still sounds here, 256 of its 2400 frames being used, yet the count stays at
    // one: it sounds beside the looping clip without adding to it.
    EXPECT_EQ(AudioSystem::playingCount(), 1);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Sample(), 0.0f);  // the one-shot stopped too

    // Playing restarts from the beginning; deactivating the object stops it and blocks Play.
    s->Play();
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // playOnAwake starts it again on activation.
    s->SetPlayOnAwake(true);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // A new clip stops the old one; no clip plays nothing.
    s->SetClip(nullptr);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // Destroying the source silences it.
    s->SetClip(Level(0.25f, 1.0f));
    s->Play();
    Object::DestroyImmediate(s->gameObject());
    EXPECT_EQ(Sample(), 0.0f);
}

// ---- clips from files ----

void PutU16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// The low half goes first, so 44100, or 0x0000AC44, becomes 44 AC 00 00.
void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A WAV file with the given sample encoding; every sample carries the same value.
std::vector<uint8_t> Wav(uint16_t format, int bits, int channels, int rate, int frames, float value, bool junkChunk = false)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < frames * channels; ++i) {
        // Format 3 is IEEE float and format 1 is integer PCM. The float's bits are copied by
        // memcpy because reading them through a cast pointer would break the aliasing rules.
        if (format == 3) {
            uint32_t u;
            std::memcpy(&u, &value, 4);
            PutU32(data, u);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, unlike the wider ones: 0.5
            // becomes 128 + 64 = 192.
            data.push_back(static_cast<uint8_t>(128 + std::lround(value * 127)));
        } else if (bits == 16) {
            // Goes through int16_t first so that a negative level keeps its two's complement bits.
            // 0.5 gives 16383.5, rounded to 16384.
            PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))));
        } else if (bits == 24) {
            int32_t v = static_cast<int32_t>(std::lround(value * 8388607));
            data.push_back(v & 0xFF);
            data.push_back((v >> 8) & 0xFF);
            data.push_back((v >> 16) & 0xFF);
        }
    }
    // The four zero bytes are the RIFF size, filled in at the end when the length is known.
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (junkChunk) {
        b.insert(b.end(), {'L', 'I', 'S', 'T'});
        // The stored size leaves out the pad byte. A reader must round 3 up to 4 to find the next
        // chunk, and one that doesn't would look for it a byte too early.
        PutU32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // odd length plus its pad byte
    }
    b.insert(b.end(), {'f', 'm', 't', ' '});
    PutU32(b, 16);
    PutU16(b, format);
    PutU16(b, static_cast<uint32_t>(channels));
    PutU32(b, static_cast<uint32_t>(rate));
    // Bytes per second and then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    PutU32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    PutU16(b, static_cast<uint32_t>(channels * bits / 8));
    PutU16(b, static_cast<uint32_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutU32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The size leaves out the first 8 bytes, the tag and the size field itself. The copy uses the
    // machine's byte order, so this helper expects a little-endian one.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

TEST_F(AudioTest, WavClipsDecodeEveryEncodingWithTheirLength)
{
    struct Case {
        uint16_t format;
        int bits, channels, rate, frames;
        bool junk;
    };
    const Case cases[] = {{1, 16, 1, 22050, 11025, false},
                          {1, 8, 2, 8000, 4000, true},
                          {1, 24, 2, 44100, 441, false},
                          {3, 32, 1, 48000, 12000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels");
        std::string error;
        auto clip = AudioClip::FromWav(Wav(c.format, c.bits, c.channels, c.rate, c.frames, 0.5f, c.junk), error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / c.rate);
        // The last sample is the one to go wrong if the data offset or sample width were
        // misjudged. The tolerance leaves room for the coarse steps of 8 bits.
        EXPECT_NEAR(clip->sample(clip->data().size() - 1), 0.5f, 0.01f);
    }
    std::string error;
    EXPECT_EQ(AudioClip::FromWav({'n', 'o', 'p', 'e'}, error), nullptr);
    EXPECT_FALSE(error.empty());
    auto badBits = Wav(1, 16, 1, 8000, 10, 0.0f);
    // Without the extra chunk the format fields start at byte 20, which puts the low byte of the
    // bit depth at 34.
    badBits[34] = 12;  // 12-bit samples
    EXPECT_EQ(AudioClip::FromWav(badBits, error), nullptr);
    auto truncated = Wav(1, 16, 1, 8000, 100, 0.25f);
    // 100 frames are 200 bytes of data; 99 remain although the header still promises 200. They
    // make 49 whole frames, and the odd byte is dropped instead of failing the load.
    truncated.resize(truncated.size() - 101);  // half a frame short of 50 frames
    auto clip = AudioClip::FromWav(truncated, error);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 49);
}

TEST_F(AudioTest, ClipsLoadThroughTheResourceFolderWithoutADevice)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("audio_res_" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds/UI");
    auto wav = Wav(1, 16, 1, 22050, 11025, 0.5f);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file
    // before anything loads them.
    std::ofstream(root / "sounds/UI/Button.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    fs::copy_file(buildpaths::Source("tests/engine/audio/fixtures/tone.ogg"), root / "sounds/UI/BGM0.ogg");
    std::ofstream(root / "sounds/UI/Broken.ogg") << "not vorbis";
    std::ofstream(root / "Mixer.mixer.json")
        << R"({"groups": [{"name": "Master"}, {"name": "SFX", "volume": -6}], "exposed": {"SFXVolume": "SFX"}})";
    ResourceFolder::SetRoot(root);
    // Cleared after the root changes, so no asset cached from the former folder can answer for a
    // path in this one.
    Resources::ClearCache();

    auto button = Resources::Load<AudioClip>("sounds/UI/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->length(), 0.5f);
    EXPECT_EQ(button->path(), "sounds/UI/Button");
    auto bgm = Resources::Load<AudioClip>("sounds/UI/BGM0");
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->frequency(), 22050);
    EXPECT_NEAR(bgm->length(), 0.25f, 0.01f);
    EXPECT_EQ(Resources::Load<AudioClip>("sounds/UI/Broken"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("sounds/UI/Missing"), nullptr);

    auto mixer = Resources::Load<AudioMixer>("Mixer");
    ASSERT_NE(mixer, nullptr);
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, -6.0f);

    // The same switch back to the project's resources, so later tests in this process don't look
    // into the folder removed next.
    Resources::ClearCache();
    ResourceFolder::SetRoot(buildpaths::Source("resources"));
    fs::remove_all(root);
}

TEST_F(AudioTest, MixerFilesAreCheckedAndGroupsKeepTheirMixerAlive)
{
    std::string error;
    // A group that names no parent hangs below Master, so Normal ends up at Master/BGM/Normal.
    // Exposed parameters may name their group by bare name or by full path.
    auto mixer = AudioMixer::FromJson(R"({
        "groups": [{"name": "Master"}, {"name": "BGM"}, {"name": "Normal", "parent": "BGM", "volume": -3},
                   {"name": "SFX"}, {"name": "NotImportant", "parent": "SFX"}],
        "exposed": {"NormalVolume": "Normal", "NotImportantVolume": "Master/SFX/NotImportant"}})",
                                      error);
    ASSERT_NE(mixer, nullptr) << error;
    auto normal = mixer->FindGroup("Master/BGM/Normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal, mixer->FindGroup("Normal"));
    EXPECT_EQ(normal->path(), "Master/BGM/Normal");
    EXPECT_EQ(mixer->FindMatchingGroups("SFX").size(), 2u);
    EXPECT_EQ(mixer->FindGroup("Nope"), nullptr);

    // In order: not an object, no groups, an unknown parent, a repeated name, a parameter for a
    // group that doesn't exist, and text that isn't JSON.
    const char* bad[] = {"[]",
                         R"({"groups": []})",
                         R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "Z"}]})",
                         R"({"groups": [{"name": "Master"}, {"name": "A"}, {"name": "A"}]})",
                         R"({"groups": [{"name": "Master"}], "exposed": {"V": "Missing"}})",
                         "{not json"};
    for (const char* text : bad) {
        // Emptied before each case, so a message left by the one before can't pass for this one.
        error.clear();
        EXPECT_EQ(AudioMixer::FromJson(text, error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }

    // A source keeps only the group; the mixer must stay reachable through it.
    AudioSource* s = Source(Level(1.0f, 1.0f), normal);
    // A weak pointer watches the mixer without keeping it alive, so what holds it after the two
    // resets is the source's group.
    std::weak_ptr<AudioMixer> weak = mixer;
    mixer.reset();
    normal.reset();
    ASSERT_FALSE(weak.expired());
    auto owner = s->outputAudioMixerGroup()->audioMixer();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->SetFloat("NormalVolume", -6.0f));
    s->Play();
    EXPECT_NEAR(Sample(), 0.50119f, 1e-4f);
}

// Resolves the mixer asset for the group field the way the template loader would.
class MixerContext : public FieldContext {
public:
    explicit MixerContext(std::shared_ptr<AudioMixer> m) : mMixer(std::move(m)) {}
    GameObject* ResolveObject(int64_t) override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override
    {
        // Path and type must both match. Anything else yields null, which the field reader has to
        // turn into an error.
        return path == "audio/GameMixer" && type == typeid(AudioMixer) ? mMixer : nullptr;
    }
    void ReportError(std::string message) override { errors.push_back(std::move(message)); }
    std::vector<std::string> errors;

private:
    std::shared_ptr<AudioMixer> mMixer;
};

TEST_F(AudioTest, SourceFieldsReadFromTemplateData)
{
    auto mixer = AudioMixer::Create("audio/GameMixer");
    auto sfx = mixer->AddGroup("SFX");
    const TypeInfo* type = TypeRegistry::Find("AudioSource");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(TypeRegistry::Find("AudioListener"), nullptr);
    GameObject* go = GameObject::Create("fromTemplate");
    auto* s = go->AddComponent<AudioSource>();
    MixerContext ctx(mixer);
    const FieldInfo* group = type->FindField("outputAudioMixerGroup");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->read(s, Json{{"asset", "audio/GameMixer"}, {"group", "SFX"}}, ctx));
    EXPECT_EQ(s->outputAudioMixerGroup(), sfx);
    // The group was given by its bare name but is written with its full path.
    EXPECT_EQ(group->write(s, ctx), (Json{{"asset", "audio/GameMixer"}, {"group", "Master/SFX"}}));
    EXPECT_FALSE(group->read(s, Json{{"asset", "audio/GameMixer"}, {"group", "Music"}}, ctx));
    EXPECT_FALSE(group->read(s, Json{{"asset", "audio/Other"}, {"group", "SFX"}}, ctx));
    // One error for the group missing from a known mixer and one for the unknown asset; the
    // successful read before them added none.
    EXPECT_EQ(ctx.errors.size(), 2u);
    ASSERT_TRUE(type->FindField("pitch")->read(s, Json(7.0), ctx));
    EXPECT_EQ(s->pitch(), 3.0f);  // clamped
    ASSERT_TRUE(type->FindField("loop")->read(s, Json(true), ctx));
    EXPECT_TRUE(s->loop());
}

// ---- the SDL device, run by the dummy driver where there is no sound card ----

TEST_F(AudioTest, DummyDeviceMixesOnTheCallbackThreadAndKeepsTime)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!AudioSystem::Init(AudioBackend::Device)) GTEST_SKIP() << "no SDL audio driver";
    ASSERT_EQ(AudioSystem::backend(), AudioBackend::Device);
    std::atomic<float> peak{0.0f};
    std::atomic<int> blocks{0};
    // Runs on the device's callback thread, so it shares nothing but atomics with the test.
    // Separate load and store suffice because the peak is written nowhere else.
    AudioSystem::SetOutputTap([&](const float* out, int frames) {
        float p = peak.load();
        for (int i = 0; i < frames * 2; ++i) p = std::max(p, std::fabs(out[i]));
        peak.store(p);
        blocks.fetch_add(1);
    });
    auto mixer = AudioMixer::Create();
    auto group = mixer->AddGroup("SFX");
    mixer->ExposeParameter("SFXVolume", group.get());
    AudioSource* a = Source(Level(0.25f, 0.3f), group);
    AudioSource* b = Source(Level(0.5f, 0.3f), group);
    a->Play();
    b->Play();
    // Meanwhile the game thread keeps changing what the callback reads.
    auto start = std::chrono::steady_clock::now();
    int changes = 0;
    // The bound only ends a hung run: a loaded machine may feed the device slowly.
    while ((a->isPlaying() || b->isPlaying()) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        // The two values differ by a factor of about 0.00001, far inside the tolerance of the peak
        // check. The group is thus written constantly while the expected level stays at 0.25 + 0.5
        // = 0.75.
        mixer->SetFloat("SFXVolume", (changes++ % 2) ? 0.0f : -0.0001f);
        a->SetPitch(1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(a->isPlaying());
    // Just a lower bound, below the clips' 0.3 s: a busy machine may take longer, but mixing
    // faster than real time would end well before it.
    EXPECT_GT(elapsed, 0.2);  // real time passed, roughly the clip's length
    EXPECT_GT(blocks.load(), 0);
    EXPECT_NEAR(peak.load(), 0.75f, 1e-3f);
    // Removed before the device closes and before the atomics it refers to go out of scope.
    AudioSystem::SetOutputTap(nullptr);
    AudioSystem::Shutdown();
    EXPECT_EQ(AudioSystem::backend(), AudioBackend::Null);
}

}  // namespace
