/*
 * Plays sounds by their path in the sound table and controls loudness through named mixer
 * parameters. Play takes an idle source for the path or builds one from its table row, and a timer
 * puts a non-looping source back into the idle lists when its clip has run. Init must come first,
 * since it finds the table that new sources and volume changes depend on. Entering the hall
 * applies the player's switches and starts the background tracks; later changes of music are made
 * by fading parameters, not by stopping sources.
 */
#include "framework/sound/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundConfig.h"
#include "framework/sound/SoundHooks.h"
#include "framework/sound/SoundName.h"

namespace {

// These positions give kVolumeRang its meaning: reordering that array would swap muting, full
// volume and ducking throughout this file.
constexpr float kOff = SoundManager::kVolumeRang[0];
constexpr float kFull = SoundManager::kVolumeRang[1];
constexpr float kDucked = SoundManager::kVolumeRang[2];

// The table object: the scene's, or one made from the template so that sound works from the
// first start-up step even in a scene that carries none.
SoundConfig* FindOrMakeConfig()
{
    // An object with the right name but without the component does not count; the search then goes
    // on to the template.
    if (engine::GameObject* go = engine::GameObject::Find(SoundConfig::kObjectName)) {
        if (auto* config = go->GetComponent<SoundConfig>()) {
            return config;
        }
    }
    auto tpl = engine::Resources::Load<engine::Template>(SoundConfig::kTemplatePath);
    if (!tpl) {
        Log::Error("SoundManager: no \"SoundConfig\" object and no template \"" + std::string(SoundConfig::kTemplatePath) +
                   "\"; sounds stay silent");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*tpl);
    if (!go) {
        return nullptr;
    }
    // Gives the copy the name searched for above, so a later Init can find it instead of making
    // another.
    go->SetName(SoundConfig::kObjectName);
    engine::Object::DontDestroyOnLoad(go);
    return go->GetComponent<SoundConfig>();
}

}  // namespace

void SoundManager::Init()
{
    mTransform = engine::Ref<engine::Transform>(transform());
    // Guards against a second registration when Init runs again; the table below is looked up anew
    // each time.
    if (!mListening) {
        EventManger::Instance().Register(EventName::EVENT_GAME_PREV_ENTER_HALL,
                                         EventFunc(this, &SoundManager::OnPrevEnterHall));
        mListening = true;
    }
    mConfig = engine::Ref<SoundConfig>(FindOrMakeConfig());
}

void SoundManager::Uninit()
{
    if (mListening) {
        EventManger::Instance().Unregister(EventName::EVENT_GAME_PREV_ENTER_HALL,
                                           EventFunc(this, &SoundManager::OnPrevEnterHall));
        mListening = false;
    }
    mHallBgList.clear();
    for (auto& [path, idle] : mSoundDic) {
        for (auto& ref : idle) {
            if (engine::AudioSource* source = ref.Get()) {
                source->Stop();
            }
        }
    }
}

void SoundManager::OnDestroy()
{
    // The bus holds a raw binding to this component: never leave it behind.
    if (mListening && EventManger::HasInstance()) {
        EventManger::Instance().Unregister(EventName::EVENT_GAME_PREV_ENTER_HALL,
                                           EventFunc(this, &SoundManager::OnPrevEnterHall));
    }
    mListening = false;
}

// The chosen source is out of the idle list while it plays, so two overlapping plays of one path
// use two sources. Returns null when the path has no row or the row has no clip, so callers must
// check the result.
engine::AudioSource* SoundManager::Play(std::string_view path)
{
    engine::AudioSource* source = nullptr;
    auto it = mSoundDic.find(path);
    if (it != mSoundDic.end()) {
        auto& idle = it->second;
        // With a destroyed source, A and B in the list, the first is dropped, A is played and B
        // stays idle.
        while (!source && !idle.empty()) {
            source = idle.front().Get();  // skips sources destroyed by someone else
            idle.erase(idle.begin());
        }
        if (source) {
            source->Play();
        }
    }
    // Also reached when the idle list held nothing but destroyed sources.
    if (!source) {
        const SoundItem* row = GetConfigClipByPath(path);
        if (!row) {
            return nullptr;
        }
        if (!row->Audio) {
            Log::Warning("SoundManager: the row \"" + std::string(path) + "\" has no clip");
            return nullptr;
        }
        // The object is named after the path, and EnsureHallTrack recognises its tracks by that
        // name.
        engine::GameObject* go = engine::GameObject::Create(std::string(path), mTransform.Get());
        source = go->AddComponent<engine::AudioSource>();
        source->SetSpatialBlend(0.0f);
        source->SetPlayOnAwake(false);
        // Clip, looping and mixer group are assigned at creation only. A reused source keeps them,
        // so a later change to the table row does not reach it.
        source->SetClip(row->Audio);
        source->SetLoop(row->IsLoop);
        source->SetOutputAudioMixerGroup(GetMixerGroupByPath(path));
        source->Play();
        source->SetEnabled(true);
    }
    // A looping source keeps playing after one run of its clip, so it never becomes idle: handing
    // it out again would restart the loop or steal it for a one-shot.
    if (!source->loop()) {
        auto clip = source->clip();
        // Without a clip the wait is 0 seconds, and the source becomes idle again at the next
        // timer pass.
        float seconds = clip ? clip->length() : 0.0f;
        engine::Ref<SoundManager> self(this);
        engine::Ref<engine::AudioSource> ref(source);
        // An owned copy, because the view passed in may not outlive this call while the timer
        // does.
        std::string key(path);
        TimerManager::Instance()->Register(seconds, [self, ref, key] {
            if (SoundManager* manager = self.Get()) {
                manager->ReturnToIdle(key, ref);
            }
        });
    }
    return source;
}

void SoundManager::ReturnToIdle(const std::string& path, engine::Ref<engine::AudioSource> source)
{
    // A source destroyed while it played is dropped here. The first return for a path also creates
    // its idle list.
    if (source.Get()) {
        mSoundDic[path].push_back(source);
    }
}

// Counts stored references, including those whose source has been destroyed since; Play discards
// such entries when it meets them.
int SoundManager::IdleCount(std::string_view path) const
{
    auto it = mSoundDic.find(path);
    return it == mSoundDic.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<engine::AudioSource*> SoundManager::hallMusic() const
{
    std::vector<engine::AudioSource*> out;
    // Skips destroyed tracks in the result but leaves their entries in the list.
    for (const auto& ref : mHallBgList) {
        if (engine::AudioSource* s = ref.Get()) {
            out.push_back(s);
        }
    }
    return out;
}

bool SoundManager::CanPlayBackSound() const
{
    auto& hooks = SoundHooks::Current();
    // Set fills empty hooks, but Current hands out a modifiable reference, so an empty one is
    // still possible and counts as on.
    return hooks.getMusicToggle ? hooks.getMusicToggle() : true;
}

bool SoundManager::CanPlaySoundEffect() const
{
    auto& hooks = SoundHooks::Current();
    return hooks.getSoundToggle ? hooks.getSoundToggle() : true;
}

bool SoundManager::CanPlayShakeEffect() const
{
    auto& hooks = SoundHooks::Current();
    return hooks.getShakeToggle ? hooks.getShakeToggle() : true;
}

// Writes the opposite of the current switch, then lets the update read it back through the hooks.
// The mixer thus follows what was really stored: with the default setter, which drops the write,
// the switch still reads true and the volume stays full.
void SoundManager::ModifyMusicToggle()
{
    auto& hooks = SoundHooks::Current();
    if (hooks.setMusicToggle) {
        hooks.setMusicToggle(!CanPlayBackSound());
    }
    UpdateMusicAndSoundToggle();
}

void SoundManager::ModifySoundToggle()
{
    auto& hooks = SoundHooks::Current();
    if (hooks.setSoundToggle) {
        hooks.setSoundToggle(!CanPlaySoundEffect());
    }
    UpdateMusicAndSoundToggle();
}

// No mixer update follows, since shaking has no volume parameter.
void SoundManager::ModifyShakeToggle()
{
    auto& hooks = SoundHooks::Current();
    if (hooks.setShakeToggle) {
        hooks.setShakeToggle(!CanPlayShakeEffect());
    }
}

void SoundManager::UpdateMusicAndSoundToggle()
{
    SoundConfig* config = mConfig.Get();
    if (!config) {
        return;
    }
    SetMixerFloat(config->BGMToggleChannel, "BGMVolume", CanPlayBackSound() ? kFull : kOff);
    SetMixerFloat(config->SFXChannel, "SFXVolume", CanPlaySoundEffect() ? kFull : kOff);
}

// Mutes through a parameter of its own, so the switches and running fades keep their values and
// FinishWatchVideo has just this one to restore.
void SoundManager::BeginWatchVideo()
{
    if (SoundConfig* config = mConfig.Get()) {
        SetMixerFloat(config->MasterChannel, "MasterVolume", kOff);
    }
}

void SoundManager::FinishWatchVideo()
{
    if (SoundConfig* config = mConfig.Get()) {
        SetMixerFloat(config->MasterChannel, "MasterVolume", kFull);
    }
}

// Uses a different parameter from the player's music switch, so ContinueBacksound cannot turn that
// switch back on.
void SoundManager::PauseBacksound()
{
    if (SoundConfig* config = mConfig.Get()) {
        Fade(config->BattleToggleChannel, "BattleVolume", kOff, 1.0f);
    }
}

void SoundManager::ContinueBacksound()
{
    if (SoundConfig* config = mConfig.Get()) {
        Fade(config->BattleToggleChannel, "BattleVolume", kFull, 1.0f);
    }
}

// Cross-fades over two seconds by volume alone: no source is started or stopped. StopGoldRain runs
// the same fades the other way.
void SoundManager::PlayGoldRain()
{
    if (SoundConfig* config = mConfig.Get()) {
        Fade(config->GoldTimeChannel, "GoldTimeVolume", kFull, 2.0f);
        Fade(config->NormalChannel, "NormalVolume", kOff, 2.0f);
    }
}

void SoundManager::StopGoldRain()
{
    if (SoundConfig* config = mConfig.Get()) {
        Fade(config->GoldTimeChannel, "GoldTimeVolume", kOff, 2.0f);
        Fade(config->NormalChannel, "NormalVolume", kFull, 2.0f);
    }
}

// The lowered volume stays until RecoverNormalSFX is called; no timer lifts it.
void SoundManager::PlayImportantSFX()
{
    if (SoundConfig* config = mConfig.Get()) {
        Fade(config->BGMImportantChannel, "BGMImportantVolume", kDucked, 1.0f);
        Fade(config->NotImportantChannel, "NotImportantVolume", kDucked, 1.0f);
    }
}

// Calls are not counted: one recovery restores full volume even after several PlayImportantSFX
// calls.
void SoundManager::RecoverNormalSFX()
{
    if (SoundConfig* config = mConfig.Get()) {
        Fade(config->BGMImportantChannel, "BGMImportantVolume", kFull, 1.0f);
        Fade(config->NotImportantChannel, "NotImportantVolume", kFull, 1.0f);
    }
}

void SoundManager::Fade(const std::shared_ptr<engine::AudioMixerGroup>& group, const char* name, float targetDb,
                        float seconds)
{
    if (!group || !group->audioMixer()) {
        return;
    }
    // The mixer is held weakly: a fade never keeps a replaced mixer alive. A running fade on the
    // same parameter is left alone; the later one wins from its own start on.
    std::weak_ptr<engine::AudioMixer> mixer = group->audioMixer();
    // Copied into the callbacks, which run after this call has returned.
    std::string param(name);
    engine::Tweens::To<float>(
        [mixer, param] {
            // The value reported when the mixer is gone; otherwise the getter gives the live one,
            // so a fade need not assume where the parameter stands.
            float value = kFull;
            if (auto m = mixer.lock()) {
                m->GetFloat(param, value);
            }
            return value;
        },
        [mixer, param](float value) {
            if (auto m = mixer.lock()) {
                m->SetFloat(param, value);
            }
        },
        targetDb, seconds, this);
}

// False when the group or its mixer is missing or the mixer refuses the value. Callers here ignore
// the result, so a group left unset in the table just skips that volume.
bool SoundManager::SetMixerFloat(const std::shared_ptr<engine::AudioMixerGroup>& group, std::string_view name, float valueDb)
{
    auto mixer = group ? group->audioMixer() : nullptr;
    return mixer && mixer->SetFloat(name, valueDb);
}

// Without a mixer, valueDb keeps what the caller put in it.
bool SoundManager::GetMixerFloat(const std::shared_ptr<engine::AudioMixerGroup>& group, std::string_view name,
                                 float& valueDb)
{
    auto mixer = group ? group->audioMixer() : nullptr;
    return mixer && mixer->GetFloat(name, valueDb);
}

// Searches from the front, so the first of two rows with the same path wins. The pointer leads
// into the table's vector and must not be kept across changes to it.
const SoundItem* SoundManager::GetConfigClipByPath(std::string_view path) const
{
    SoundConfig* config = mConfig.Get();
    if (!config) {
        return nullptr;
    }
    for (const SoundItem& item : config->SoundItems) {
        if (item.Path == path) {
            return &item;
        }
    }
    return nullptr;
}

SoundChannel SoundManager::GetChannelByPath(std::string_view path) const
{
    const SoundItem* row = GetConfigClipByPath(path);
    // An unknown path is treated as an unimportant effect, the same default a new row has.
    return row ? row->SoundChannel : SoundChannel::SFX_NotImportant;
}

std::shared_ptr<engine::AudioMixerGroup> SoundManager::GetMixerGroupByPath(std::string_view path) const
{
    SoundConfig* config = mConfig.Get();
    if (!config) {
        return nullptr;
    }
    switch (GetChannelByPath(path)) {
    case SoundChannel::BGM_Normal: return config->NormalChannel;
    case SoundChannel::BGM_GoldTime: return config->GoldTimeChannel;
    case SoundChannel::SFX_Important: return config->ImportantChannel;
    case SoundChannel::SFX_GamePaly: return config->GamePlayChannel;
    case SoundChannel::SFX_NotImportant:
    // Also catches a number in the table data that matches no enumerator, such as 7.
    default: return config->NotImportantChannel;
    }
}

engine::AudioSource* SoundManager::EnsureHallTrack(const char* path)
{
    // Every hall entry raises the event; the tracks started at the first one keep running, so a
    // later entry must not lay a second copy over them.
    for (const auto& ref : mHallBgList) {
        engine::AudioSource* source = ref.Get();
        if (source && source->gameObject()->name() == path) {
            // A track that has stopped is restarted on its own source instead of getting a new
            // one.
            if (!source->isPlaying()) {
                source->Play();
            }
            return source;
        }
    }
    engine::AudioSource* source = Play(path);
    // A failed start is not remembered, so the next hall entry tries again.
    if (source) {
        mHallBgList.emplace_back(source);
    }
    return source;
}

void SoundManager::OnPrevEnterHall()
{
    if (engine::Camera* camera = engine::Camera::main()) {
        mMainCameraTransform = engine::Ref<engine::Transform>(camera->transform());
        engine::AudioListener* listener = camera->GetComponent<engine::AudioListener>();
        mMainAudioListener = engine::Ref<engine::AudioListener>(listener);
        if (listener) {
            listener->SetEnabled(true);
        }
    }
    // Applied before the tracks start, so a player who switched music off does not hear them
    // begin.
    UpdateMusicAndSoundToggle();
    EnsureHallTrack(SoundName::BGM0);
    EnsureHallTrack(SoundName::BGM1);
    SoundConfig* config = mConfig.Get();
    if (!config) {
        return;
    }
    auto& hooks = SoundHooks::Current();
    // Both tracks have been requested by now, so the choice is made by muting one of them.
    // PlayGoldRain and StopGoldRain can then swap them by volume.
    bool inSupply = hooks.isInSupplyOutput && hooks.isInSupplyOutput();
    if (inSupply) {
        SetMixerFloat(config->NormalChannel, "NormalVolume", kOff);
    } else {
        SetMixerFloat(config->GoldTimeChannel, "GoldTimeVolume", kOff);
    }
}
