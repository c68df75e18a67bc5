// Sound manager: the shipped table and sounds, routing, source pooling, the switches and the
// mixer levels they set, fades over time, ducking, hall music, button sounds and vibration.
// Everything runs on the null audio backend with a headless host.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/UiTypes.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/ServicesTypes.h"
#include "framework/sound/ButtonSound.h"
#include "framework/sound/PlaySound.h"
#include "framework/sound/SoundConfig.h"
#include "framework/sound/SoundHooks.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/sound/SoundTypes.h"
#include "framework/sound/Vibrator.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

// Exercises the sound manager from its table down to the mixer on a null audio backend, with time
// moved by hand. The fixture routes the manager's switch hooks to a plain Switches struct, so
// tests can both flip switches and read back what the manager stored. Most tests place a small
// SoundConfig in the scene before Init, then play paths, step the host and look at sources, idle
// counts and mixer parameters. Volumes are in decibels: 0 is full level and -80 is silence. The
// frame time below makes 0.6 s twelve steps.
constexpr double kFrame = 0.05;

// Stands in for the player's saved settings; the hooks read and write it, and changing a field
// directly does not touch the mixer.
struct Switches {
    bool music = true;
    bool sound = true;
    bool shake = true;
    bool supply = false;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        RegisterServicesTypes();
        engine::RegisterUiTypes();
        RegisterSoundTypes();
        engine::AudioSystem::Init(engine::AudioBackend::Null);
        engine::TweenManager::Install();
        engine::TweenManager::KillAll();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        // Assets cached by an earlier test would otherwise carry over, including a mixer whose
        // parameters that test had moved.
        engine::Resources::ClearCache();
        // These lambdas hold `this`, so TearDown resets the hooks before the fixture goes away.
        SoundHooks hooks;
        hooks.getMusicToggle = [this] { return sw.music; };
        hooks.getSoundToggle = [this] { return sw.sound; };
        hooks.getShakeToggle = [this] { return sw.shake; };
        hooks.setMusicToggle = [this](bool v) { sw.music = v; };
        hooks.setSoundToggle = [this](bool v) { sw.sound = v; };
        hooks.setShakeToggle = [this](bool v) { sw.shake = v; };
        hooks.isInSupplyOutput = [this] { return sw.supply; };
        SoundHooks::Set(std::move(hooks));
        engine::HeadlessOptions options;
        options.frameTime = kFrame;
        host = std::make_unique<engine::HeadlessHost>(options);
    }
    void TearDown() override
    {
        // InstanceIfAlive does not force a manager into being just to shut it down. Uninit runs
        // while the host still exists.
        if (SoundManager* m = SoundManager::InstanceIfAlive()) {
            m->Uninit();
        }
        host.reset();
        engine::TweenManager::KillAll();
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        SoundHooks::Reset();
        // A test may have set a sink that refers to its own local variables.
        Vibrator::SetSink({});
        engine::Resources::ClearCache();
    }

    // Builds a mono clip of constant level, so a rendered block has a clear peak. 0.5 s gives
    // 11025 frames; the product is rounded because a float such as 0.2f is not exact.
    static std::shared_ptr<AudioClip> Clip(float seconds, float level = 0.5f)
    {
        int frames = static_cast<int>(std::lround(seconds * 22050));
        auto clip = AudioClip::Create("test", frames, 1, 22050);
        clip->SetData(std::vector<float>(static_cast<size_t>(frames), level));
        return clip;
    }

    // A scene "SoundConfig" with short test clips, wired to the shipped mixer.
    SoundConfig* MakeTestConfig()
    {
        mixer = engine::Resources::Load<AudioMixer>("audio/GameMixer");
        EXPECT_TRUE(mixer) << engine::Resources::lastError();
        auto* config = engine::GameObject::Create("SoundConfig")->AddComponent<SoundConfig>();
        config->SoundItems = {
            {"fx/short", Clip(0.5f), SoundChannel::SFX_NotImportant, false},
            {"fx/important", Clip(0.5f), SoundChannel::SFX_Important, false},
            {"fx/game", Clip(0.5f), SoundChannel::SFX_GamePaly, false},
            {"fx/loop", Clip(0.5f), SoundChannel::SFX_NotImportant, true},
            {SoundName::BGM0, Clip(1.0f), SoundChannel::BGM_Normal, true},
            {SoundName::BGM1, Clip(1.0f), SoundChannel::BGM_GoldTime, true},
            {SoundName::Button, Clip(0.2f), SoundChannel::SFX_NotImportant, false},
            {"fx/short", Clip(3.0f), SoundChannel::SFX_Important, true},  // shadowed: first row wins
        };
        // Looks groups up by name in the shipped mixer, so the test table is routed through the
        // same group tree as the game.
        auto g = [&](const char* name) { return mixer->FindGroup(name); };
        config->BGMToggleChannel = g("BGM");
        config->BattleToggleChannel = g("Battle");
        config->BGMImportantChannel = g("BGMImportant");
        config->NormalChannel = g("Normal");
        config->GoldTimeChannel = g("GoldTime");
        config->SFXChannel = g("SFX");
        config->ImportantChannel = g("Important");
        config->NotImportantChannel = g("NotImportant");
        config->GamePlayChannel = g("GamePlay");
        config->MasterChannel = g("Master");
        return config;
    }

    SoundManager* StartWithTestConfig()
    {
        // Must come before Init: with a config in the scene the manager uses that one instead of
        // making the shipped table from its template.
        MakeTestConfig();
        SoundManager* m = SoundManager::Instance();
        m->Init();
        EXPECT_NE(m->config(), nullptr);
        return m;
    }

    float Param(const char* name) const
    {
        // A start value no volume check expects, so a missing parameter also fails the comparison
        // that follows.
        float v = 999.0f;
        EXPECT_TRUE(mixer->GetFloat(name, v)) << name;
        return v;
    }

    // Played sources are children of the manager and stay there when idle, so this counts the
    // sources made so far, not those playing.
    int SourcesUnderManager() const { return static_cast<int>(SoundManager::Instance()->transform()->childCount()); }

    void StepSeconds(double s) { host->StepSeconds(s); }

    Switches sw;
    std::shared_ptr<AudioMixer> mixer;
    std::unique_ptr<engine::HeadlessHost> host;
};

TEST_F(SoundTest, ShippedTableCoversEveryNamedSoundWithShortMonoClips)
{
    // No scene object: the manager makes the table from its template.
    SoundManager* m = SoundManager::Instance();
    m->Init();
    SoundConfig* config = m->config();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->gameObject()->name(), "SoundConfig");

    std::set<std::string> paths;
    for (const SoundItem& row : config->SoundItems) {
        // insert reports false for a path already in the set, which catches repeated rows; lookup
        // takes the first match, so a later copy would be unreachable.
        EXPECT_TRUE(paths.insert(row.Path).second) << "repeated row " << row.Path;
        ASSERT_TRUE(row.Audio) << row.Path;
        EXPECT_EQ(row.Audio->channels(), 1) << row.Path;
        EXPECT_EQ(row.Audio->frequency(), 22050) << row.Path;
        EXPECT_GT(row.Audio->length(), 0.03f) << row.Path;
        // Loops may last up to 20 s, one-shots up to 3 s.
        EXPECT_LE(row.Audio->length(), row.IsLoop ? 20.0f : 3.0f) << row.Path;
    }
    for (const char* path : SoundName::All) {
        EXPECT_NE(m->GetConfigClipByPath(path), nullptr) << path;
    }
    ASSERT_NE(m->GetConfigClipByPath(SoundName::BGM0), nullptr);
    EXPECT_TRUE(m->GetConfigClipByPath(SoundName::BGM0)->IsLoop);
    EXPECT_TRUE(m->GetConfigClipByPath(SoundName::BGM1)->IsLoop);
    EXPECT_EQ(m->GetChannelByPath(SoundName::BGM0), SoundChannel::BGM_Normal);
    EXPECT_EQ(m->GetChannelByPath(SoundName::BGM1), SoundChannel::BGM_GoldTime);
    EXPECT_FALSE(m->GetConfigClipByPath(SoundName::Button)->IsLoop);

    // Every exposed parameter is reachable through the group it belongs to.
    const std::pair<std::shared_ptr<engine::AudioMixerGroup>, const char*> params[] = {
        {config->BGMToggleChannel, "BGMVolume"},
        {config->SFXChannel, "SFXVolume"},
        {config->MasterChannel, "MasterVolume"},
        {config->BattleToggleChannel, "BattleVolume"},
        {config->NormalChannel, "NormalVolume"},
        {config->GoldTimeChannel, "GoldTimeVolume"},
        {config->BGMImportantChannel, "BGMImportantVolume"},
        {config->NotImportantChannel, "NotImportantVolume"},
    };
    for (const auto& [group, name] : params) {
        float v = 99.0f;
        EXPECT_TRUE(SoundManager::GetMixerFloat(group, name, v)) << name;
        // The shipped mixer starts with all eight parameters at full level.
        EXPECT_FLOAT_EQ(v, 0.0f) << name;
    }
    for (auto group : {config->ImportantChannel, config->GamePlayChannel}) {
        EXPECT_TRUE(group);
    }
}

TEST_F(SoundTest, EveryWeaponSoundOfTheGunTableExists)
{
    std::ifstream in(buildpaths::Source("resources/Config/CfgWeapon.json"));
    ASSERT_TRUE(in.good());
    // With exceptions turned off, broken JSON gives a discarded value, and the contains check
    // below then fails cleanly.
    auto table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.contains("Dic"));
    std::set<std::string> paths;
    for (const auto& [id, row] : table["Dic"].items()) {
        for (const char* key : {"readySound", "shellRecoilSound", "magzineUpSound", "magzineDownSound"}) {
            // A missing, non-string or empty entry means the weapon has no such sound and is
            // passed over.
            if (row.contains(key) && row[key].is_string() && !row[key].get<std::string>().empty()) {
                paths.insert(row[key].get<std::string>());
            }
        }
    }
    // Guards against a renamed key or an emptied table, which would let the loop below pass
    // without loading anything.
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        auto clip = engine::Resources::Load<AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_GT(clip->length(), 0.0f) << path;
    }
}

TEST_F(SoundTest, RoutingByChannelAndUnknownPaths)
{
    SoundManager* m = StartWithTestConfig();
    SoundConfig* c = m->config();
    struct Row {
        const char* path;
        SoundChannel channel;
        std::shared_ptr<engine::AudioMixerGroup> group;
    };
    const Row rows[] = {
        {SoundName::BGM0, SoundChannel::BGM_Normal, c->NormalChannel},
        {SoundName::BGM1, SoundChannel::BGM_GoldTime, c->GoldTimeChannel},
        {"fx/important", SoundChannel::SFX_Important, c->ImportantChannel},
        {"fx/game", SoundChannel::SFX_GamePaly, c->GamePlayChannel},
        {"fx/short", SoundChannel::SFX_NotImportant, c->NotImportantChannel},  // first of two rows
        {"no/such/sound", SoundChannel::SFX_NotImportant, c->NotImportantChannel},
    };
    for (const Row& r : rows) {
        // The unknown path in the last row falls back to SFX_NotImportant, although it has no
        // table row and cannot be played.
        EXPECT_EQ(m->GetChannelByPath(r.path), r.channel) << r.path;
        EXPECT_EQ(m->GetMixerGroupByPath(r.path), r.group) << r.path;
    }
    EXPECT_EQ(m->GetConfigClipByPath("no/such/sound"), nullptr);
    EXPECT_FALSE(m->GetConfigClipByPath("fx/short")->IsLoop);

    // A played source is a 2-D child named after its path, routed to the row's group.
    AudioSource* s = m->Play("fx/important");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->gameObject()->name(), "fx/important");
    EXPECT_EQ(s->transform()->parent(), m->transform());
    EXPECT_EQ(s->outputAudioMixerGroup(), c->ImportantChannel);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 0.0f);

    // Nothing is made for a path without a row.
    int before = SourcesUnderManager();
    // Returns null before creating a child, so callers have to be ready for a null source.
    EXPECT_EQ(m->Play("no/such/sound"), nullptr);
    EXPECT_EQ(SourcesUnderManager(), before);
}

TEST_F(SoundTest, OverlappingCopiesGetTheirOwnSourcesAndAreReusedAfterTheClip)
{
    SoundManager* m = StartWithTestConfig();
    std::set<AudioSource*> first;
    for (int i = 0; i < 3; ++i) {
        first.insert(m->Play("fx/short"));
        host->Step();
    }
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(SourcesUnderManager(), 3);
    EXPECT_EQ(m->IdleCount("fx/short"), 0);
    // The third copy started at 0.10 s and ends at 0.60 s. The three steps above plus this wait
    // reach 0.75 s, so all the 0.5 s clips are over.
    StepSeconds(0.6);
    EXPECT_EQ(m->IdleCount("fx/short"), 3);

    std::set<AudioSource*> second;
    for (int i = 0; i < 3; ++i) {
        AudioSource* s = m->Play("fx/short");
        EXPECT_TRUE(s->isPlaying());
        second.insert(s);
    }
    // Compares the pointers as sets: the same three sources come back, in whatever order the pool
    // hands them out.
    EXPECT_EQ(second, first);
    EXPECT_EQ(SourcesUnderManager(), 3);
    EXPECT_EQ(m->IdleCount("fx/short"), 0);

    // A fourth copy while all three run makes one more; the pool never shrinks.
    m->Play("fx/short");
    EXPECT_EQ(SourcesUnderManager(), 4);
}

TEST_F(SoundTest, SourcesReturnOnGameTimeOnly)
{
    SoundManager* m = StartWithTestConfig();
    AudioSource* s = m->Play("fx/short");
    engine::Time::SetTimeScale(0.0f);
    // Twice the clip's length in real time, but at time scale 0 the source is not returned to the
    // pool.
    StepSeconds(1.0);
    EXPECT_EQ(m->IdleCount("fx/short"), 0);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.6);
    EXPECT_EQ(m->IdleCount("fx/short"), 1);
    // The only idle source is handed out again instead of a new one being made.
    EXPECT_EQ(m->Play("fx/short"), s);
}

TEST_F(SoundTest, LoopingSourceIsNeverHandedOutAgain)
{
    SoundManager* m = StartWithTestConfig();
    AudioSource* loop = m->Play("fx/loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop());
    StepSeconds(2.0);  // four runs of its clip
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(m->IdleCount("fx/loop"), 0);

    AudioSource* again = m->Play("fx/loop");
    // The first loop never went idle, so a second Play has to make its own source and leaves the
    // first running.
    EXPECT_NE(again, loop);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(again->isPlaying());

    // One-shots of other paths never land on it either.
    AudioSource* shot = m->Play("fx/short");
    StepSeconds(0.6);
    EXPECT_EQ(m->Play("fx/short"), shot);
    EXPECT_NE(shot, loop);
    EXPECT_TRUE(loop->isPlaying());
}

TEST_F(SoundTest, SwitchesSetTheMixerAtOnceAndSilenceTheirGroups)
{
    SoundManager* m = StartWithTestConfig();
    SoundConfig* c = m->config();
    auto gain = [](const std::shared_ptr<engine::AudioMixerGroup>& g) { return g->EffectiveGain(); };

    // Flips the stored switch through the hooks and writes the mixer in the same call; no step is
    // needed before the checks.
    m->ModifyMusicToggle();
    EXPECT_FALSE(sw.music);
    EXPECT_FLOAT_EQ(Param("BGMVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Param("SFXVolume"), 0.0f);
    // Exactly zero: -80 dB as a plain ratio would be 0.0001, so the mixer treats that level as
    // silence. These two groups have parameters of their own, untouched here; the gain drops
    // because they sit below BGM.
    EXPECT_EQ(gain(c->NormalChannel), 0.0f);
    EXPECT_EQ(gain(c->GoldTimeChannel), 0.0f);
    EXPECT_GT(gain(c->NotImportantChannel), 0.99f);

    m->ModifySoundToggle();
    EXPECT_FALSE(sw.sound);
    EXPECT_FLOAT_EQ(Param("SFXVolume"), -80.0f);
    for (auto g : {c->ImportantChannel, c->NotImportantChannel, c->GamePlayChannel}) {
        EXPECT_EQ(gain(g), 0.0f);
    }

    m->ModifyMusicToggle();
    m->ModifySoundToggle();
    EXPECT_TRUE(sw.music && sw.sound);
    EXPECT_FLOAT_EQ(Param("BGMVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Param("SFXVolume"), 0.0f);

    m->ModifyShakeToggle();
    EXPECT_FALSE(sw.shake);
    EXPECT_FALSE(m->CanPlayShakeEffect());

    // A record edited elsewhere is applied by UpdateMusicAndSoundToggle.
    sw.music = false;
    m->UpdateMusicAndSoundToggle();
    EXPECT_FLOAT_EQ(Param("BGMVolume"), -80.0f);
}

TEST_F(SoundTest, SoundOffPlaysIntoSilence)
{
    SoundManager* m = StartWithTestConfig();
    // Renders one block of 256 stereo frames, two floats per frame, and returns the loudest
    // sample. It pulls the audio directly, so the host need not step.
    auto peak = [] {
        std::vector<float> out(2 * 256);
        engine::AudioSystem::Render(out.data(), 256);
        float p = 0.0f;
        for (float v : out) p = std::max(p, std::fabs(v));
        return p;
    };
    sw.sound = false;
    m->UpdateMusicAndSoundToggle();
    AudioSource* s = m->Play(SoundName::Button);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());  // Play does not consult the switch
    // The source runs on while its group is muted, which is why turning the switch back on makes
    // it audible in mid-clip.
    EXPECT_EQ(peak(), 0.0f);
    m->ModifySoundToggle();
    EXPECT_GT(peak(), 0.1f);
    // Mutes through MasterVolume and leaves the sound switch as it is, so finishing the video
    // brings back the earlier mix.
    m->BeginWatchVideo();
    EXPECT_FLOAT_EQ(Param("MasterVolume"), -80.0f);
    EXPECT_EQ(peak(), 0.0f);
    m->FinishWatchVideo();
    EXPECT_FLOAT_EQ(Param("MasterVolume"), 0.0f);
    EXPECT_GT(peak(), 0.1f);
}

TEST_F(SoundTest, FadesMoveTheParametersOverTheirDuration)
{
    SoundManager* m = StartWithTestConfig();
    struct Row {
        const char* name;
        // Member function pointers let one loop drive different pairs of calls.
        void (SoundManager::*start)();
        void (SoundManager::*back)();
        const char* param;
        float target;
        // Length of the fade: gold rain takes 2 s, the others 1 s.
        double seconds;
    };
    const Row rows[] = {
        {"battle", &SoundManager::PauseBacksound, &SoundManager::ContinueBacksound, "BattleVolume", -80.0f, 1.0},
        {"gold rain: normal", &SoundManager::PlayGoldRain, &SoundManager::StopGoldRain, "NormalVolume", -80.0f, 2.0},
        {"ducking: music", &SoundManager::PlayImportantSFX, &SoundManager::RecoverNormalSFX, "BGMImportantVolume", -10.0f,
         1.0},
        {"ducking: effects", &SoundManager::PlayImportantSFX, &SoundManager::RecoverNormalSFX, "NotImportantVolume", -10.0f,
         1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        (m->*r.start)();
        StepSeconds(r.seconds / 2);
        float mid = Param(r.param);
        // Halfway through, the value must have left 0 and not yet reached the target. For ducking
        // that means between -9.5 and -0.5, so a jump straight to the end fails.
        EXPECT_LT(mid, -0.5f);
        EXPECT_GT(mid, r.target + 0.5f);
        // The extra 0.2 s is four frames of slack, so the last step of the fade is certain to have
        // run.
        StepSeconds(r.seconds / 2 + 0.2);
        EXPECT_FLOAT_EQ(Param(r.param), r.target);
        (m->*r.back)();
        StepSeconds(r.seconds + 0.2);
        EXPECT_FLOAT_EQ(Param(r.param), 0.0f);
    }

    // The gold-time track moves the other way, and a fade starts from the mixer's current value.
    mixer->SetFloat("GoldTimeVolume", -80.0f);
    m->PlayGoldRain();
    StepSeconds(2.2);
    EXPECT_FLOAT_EQ(Param("GoldTimeVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Param("NormalVolume"), -80.0f);
    mixer->SetFloat("BattleVolume", -40.0f);
    m->ContinueBacksound();
    // Half of the one-second fade. The value has to lie between the -40 set by hand and 0.
    StepSeconds(0.5);
    EXPECT_GT(Param("BattleVolume"), -40.0f);
    EXPECT_LT(Param("BattleVolume"), 0.0f);
}

TEST_F(SoundTest, DuckingRecoveredBeforeItEndsLandsAtFullVolume)
{
    SoundManager* m = StartWithTestConfig();
    m->PlayImportantSFX();
    StepSeconds(0.5);
    EXPECT_LT(Param("NotImportantVolume"), -0.5f);
    // The ducking fade would end at 1.0 s at -10, while this one starts at 0.5 s and ends at 1.5 s
    // at 0. After the two waits the time is 1.8 s, so the later fade has the last word.
    m->RecoverNormalSFX();  // both fades run; the later one ends last
    StepSeconds(0.3);
    EXPECT_LT(Param("BGMImportantVolume"), 0.0f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(Param("BGMImportantVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Param("NotImportantVolume"), 0.0f);
}

TEST_F(SoundTest, HallEntryStartsBothTracksOnceAndPicksOne)
{
    SoundManager* m = StartWithTestConfig();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    // The tag and the Camera component make this the main camera, where hall entry looks for a
    // listener to switch on.
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* listener = cam->AddComponent<engine::AudioListener>();
    listener->SetEnabled(false);
    // Music is off, yet both tracks must start: the switch mutes the BGM group, and the sources
    // play on in silence.
    sw.music = false;

    EventManger::Instance().Trigger(EventName::EVENT_GAME_PREV_ENTER_HALL);
    EXPECT_TRUE(listener->enabled());
    EXPECT_FLOAT_EQ(Param("BGMVolume"), -80.0f);
    auto tracks = m->hallMusic();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->gameObject()->name(), SoundName::BGM0);
    EXPECT_EQ(tracks[1]->gameObject()->name(), SoundName::BGM1);
    EXPECT_TRUE(tracks[0]->isPlaying() && tracks[1]->isPlaying());
    // Both tracks run together, and the choice between them is made by volume alone.
    EXPECT_FLOAT_EQ(Param("GoldTimeVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Param("NormalVolume"), 0.0f);

    // A later entry during the supply boost keeps the running tracks and switches to gold time.
    StepSeconds(3.0);
    // Raised by hand, so the check below shows that entry keeps gold time at 0; it does not show a
    // rise from -80.
    mixer->SetFloat("GoldTimeVolume", 0.0f);
    sw.supply = true;
    EventManger::Instance().Trigger(EventName::EVENT_GAME_PREV_ENTER_HALL);
    EXPECT_EQ(m->hallMusic(), tracks);
    // Still two sources: a second entry that started the music again would have added children.
    EXPECT_EQ(SourcesUnderManager(), 2);
    EXPECT_FLOAT_EQ(Param("NormalVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Param("GoldTimeVolume"), 0.0f);

    // Uninit stops listening and forgets the tracks.
    m->Uninit();
    EventManger::Instance().Trigger(EventName::EVENT_GAME_PREV_ENTER_HALL);
    EXPECT_TRUE(m->hallMusic().empty());
}

TEST_F(SoundTest, HallEntryWithoutCameraStillStartsMusic)
{
    SoundManager* m = StartWithTestConfig();
    // Calls the handler directly in a scene with no camera, so there is no listener to enable and
    // the music must start regardless.
    m->OnPrevEnterHall();
    EXPECT_EQ(m->hallMusic().size(), 2u);
}

TEST_F(SoundTest, UninitStopsIdleSources)
{
    SoundManager* m = StartWithTestConfig();
    AudioSource* s = m->Play("fx/short");
    StepSeconds(0.6);
    ASSERT_EQ(m->IdleCount("fx/short"), 1);
    // Started on the source itself, behind the manager's back, so it plays while still listed as
    // idle. Uninit has to stop idle sources as well as busy ones.
    s->Play();  // someone kept playing it
    m->Uninit();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundTest, ButtonSoundAndPlaySound)
{
    SoundManager* m = StartWithTestConfig();
    engine::GameObject* go = engine::GameObject::Create("btn");
    auto* button = go->AddComponent<engine::Button>();
    auto* bs = go->AddComponent<ButtonSound>();
    bs->SoundPath = SoundName::Button;
    button->Press();
    EXPECT_EQ(SourcesUnderManager(), 1);

    bs->SoundPath.clear();
    button->Press();
    // No time has passed, so the first source is still busy and another Play would have had to add
    // a child. An unchanged count therefore means nothing was played; the checks below rely on
    // this too.
    EXPECT_EQ(SourcesUnderManager(), 1);

    // Destroying the sound component takes the button's listeners with it.
    bs->SoundPath = SoundName::Button;
    engine::Object::DestroyImmediate(bs);
    button->Press();
    EXPECT_EQ(SourcesUnderManager(), 1);

    // A ButtonSound without a button is harmless.
    engine::GameObject::Create("plain")->AddComponent<ButtonSound>()->SoundPath = SoundName::Button;

    auto* ps = engine::GameObject::Create("anim")->AddComponent<PlaySound>();
    // The path is still empty here, so nothing plays.
    ps->OnPlay();
    EXPECT_EQ(SourcesUnderManager(), 1);
    ps->SoundPath = "fx/game";
    ps->OnPlay();
    EXPECT_EQ(SourcesUnderManager(), 2);
    EXPECT_EQ(m->GetChannelByPath("fx/game"), SoundChannel::SFX_GamePaly);
}

TEST_F(SoundTest, VibratorFollowsTheSwitchOnlyThroughShake)
{
    std::vector<int64_t> calls;
    Vibrator::SetSink([&](int64_t ms) { calls.push_back(ms); });
    sw.shake = false;
    // Shake asks the shake switch through the hooks and drops the request when it is off.
    Vibrator::Shake(25);
    EXPECT_TRUE(calls.empty());
    Vibrator::Vibrate(500);  // direct calls are the caller's decision
    sw.shake = true;
    Vibrator::Shake(50);
    // The 25 ms shake is absent, and 500 went through although the switch was off at that moment.
    EXPECT_EQ(calls, (std::vector<int64_t>{500, 50}));
    // The platform stand-in runs headless without a window.
    Vibrator::SetSink({});
    Vibrator::Vibrate(25);
}

TEST_F(SoundTest, DefaultHooksReadANewPlayersSwitchesAsOn)
{
    // Removes the fixture's hooks before Init, so the manager starts on the built-in defaults
    // rather than on `sw`.
    SoundHooks::Reset();
    SoundManager* m = StartWithTestConfig();
    EXPECT_TRUE(m->CanPlayBackSound());
    EXPECT_TRUE(m->CanPlaySoundEffect());
    EXPECT_TRUE(m->CanPlayShakeEffect());
}

}  // namespace
