#pragma once

#include "engine/core/Ref.h"
#include "framework/services/SingleMonoManager.h"
#include "framework/sound/SoundChannel.h"
#include "framework/sound/SoundConfig.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioListener;
class AudioMixerGroup;
class AudioSource;
class Transform;
}  // namespace engine

/// Plays sounds by path through the sound table, one audio source per overlapping copy, reused
/// once its clip has run; drives the mixer's exposed volumes for the music and sound switches,
/// the rewarded-video mute, the battle fade, the gold-time music and the ducking of less
/// important sounds. Lives for the whole run.
class SoundManager : public SingleMonoManager<SoundManager> {
public:
    /// dB levels: [0] off, [1] full, [2] ducked.
    static constexpr std::array<float, 3> kVolumeRang = {-80.0f, 0.0f, -10.0f};

    /// Keeps its transform, listens for the hall entry and takes the "SoundConfig" object's table
    /// (made from its template when the scene has none).
    void Init() override;
    using SingleMonoManager<SoundManager>::Init;
    /// Stops listening, forgets the hall music and stops every idle source.
    void Uninit() override;

    /// Plays the sound of path and returns its source; nullptr when the table has no row (or no
    /// clip) for it. Does not consult the switches.
    engine::AudioSource* Play(std::string_view path);
    /// Same as Play.
    engine::AudioSource* PlayBacksound(std::string_view path) { return Play(path); }

    /// The player's music, sound and vibration switches.
    bool CanPlayBackSound() const;
    bool CanPlaySoundEffect() const;
    bool CanPlayShakeEffect() const;
    /// Invert a switch; music and sound are re-applied to the mixer at once.
    void ModifyMusicToggle();
    void ModifySoundToggle();
    void ModifyShakeToggle();
    /// "BGMVolume" and "SFXVolume" to 0 dB (switch on) or -80 dB (off), at once.
    void UpdateMusicAndSoundToggle();

    /// "MasterVolume" to -80 dB / 0 dB at once, around a rewarded video.
    void BeginWatchVideo();
    void FinishWatchVideo();
    /// Fades "BattleVolume" to -80 dB / 0 dB over 1 s.
    void PauseBacksound();
    void ContinueBacksound();
    /// Over 2 s: the gold-time hall track up and the normal one down (and back for Stop).
    void PlayGoldRain();
    void StopGoldRain();
    /// Over 1 s: "BGMImportantVolume" and "NotImportantVolume" to -10 dB (and back to 0 dB).
    void PlayImportantSFX();
    void RecoverNormalSFX();

    /// The first table row whose Path is path, or nullptr.
    const SoundItem* GetConfigClipByPath(std::string_view path) const;
    /// That row's channel; SFX_NotImportant without a row.
    SoundChannel GetChannelByPath(std::string_view path) const;
    /// The output group of the path's channel.
    std::shared_ptr<engine::AudioMixerGroup> GetMixerGroupByPath(std::string_view path) const;

    /// Sets an exposed parameter on the mixer that owns group; false when either is missing.
    static bool SetMixerFloat(const std::shared_ptr<engine::AudioMixerGroup>& group, std::string_view name, float valueDb);
    /// Reads an exposed parameter of the mixer that owns group; false when either is missing.
    static bool GetMixerFloat(const std::shared_ptr<engine::AudioMixerGroup>& group, std::string_view name, float& valueDb);

    /// The table in use (nullptr before Init or when there is none).
    SoundConfig* config() const { return mConfig.Get(); }
    /// Idle sources waiting for reuse under path.
    int IdleCount(std::string_view path) const;
    /// The hall music sources (BGM0, BGM1) once the hall was entered.
    std::vector<engine::AudioSource*> hallMusic() const;

    /// The hall entry: listener, switches, both hall tracks and the track choice.
    void OnPrevEnterHall();

    void OnDestroy() override;

private:
    void Fade(const std::shared_ptr<engine::AudioMixerGroup>& group, const char* name, float targetDb, float seconds);
    void ReturnToIdle(const std::string& path, engine::Ref<engine::AudioSource> source);
    engine::AudioSource* EnsureHallTrack(const char* path);

    engine::Ref<engine::Transform> mMainCameraTransform;
    engine::Ref<engine::AudioListener> mMainAudioListener;
    engine::Ref<engine::Transform> mTransform;
    std::map<std::string, std::vector<engine::Ref<engine::AudioSource>>, std::less<>> mSoundDic;
    engine::Ref<SoundConfig> mConfig;
    std::vector<engine::Ref<engine::AudioSource>> mHallBgList;
    bool mListening = false;
};
