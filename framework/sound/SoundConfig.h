#pragma once

#include "engine/core/Behaviour.h"
#include "framework/sound/SoundItem.h"

#include <memory>
#include <vector>

namespace engine {
class AudioMixerGroup;
}

/// The sound table and the mixer groups, set in data on the scene object "SoundConfig".
/// Each exposed volume parameter is set on the mixer that owns its group.
class SoundConfig : public engine::Behaviour {
public:
    std::vector<SoundItem> SoundItems;
    std::shared_ptr<engine::AudioMixerGroup> BGMToggleChannel;     ///< "BGMVolume": the music switch
    std::shared_ptr<engine::AudioMixerGroup> BattleToggleChannel;  ///< "BattleVolume": hall music in battle
    std::shared_ptr<engine::AudioMixerGroup> BGMImportantChannel;  ///< "BGMImportantVolume": ducked music
    std::shared_ptr<engine::AudioMixerGroup> NormalChannel;        ///< "NormalVolume": normal hall track
    std::shared_ptr<engine::AudioMixerGroup> GoldTimeChannel;      ///< "GoldTimeVolume": gold-time track
    std::shared_ptr<engine::AudioMixerGroup> SFXChannel;           ///< "SFXVolume": the sound switch
    std::shared_ptr<engine::AudioMixerGroup> ImportantChannel;
    std::shared_ptr<engine::AudioMixerGroup> NotImportantChannel;  ///< "NotImportantVolume": ducked effects
    std::shared_ptr<engine::AudioMixerGroup> GamePlayChannel;
    std::shared_ptr<engine::AudioMixerGroup> MasterChannel;  ///< "MasterVolume": everything

    /// Name of the scene object that carries the table, and of the template that makes it when
    /// the scene has none.
    static constexpr const char* kObjectName = "SoundConfig";
    static constexpr const char* kTemplatePath = "audio/SoundConfig";
};
