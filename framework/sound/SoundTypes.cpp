/*
 * Teaches the reflection layer to read and write the sound table and registers the sound
 * components. The FieldTraits specialization converts one SoundItem to and from JSON, handing each
 * member to the traits of its own type. RegisterSoundTypes then sets up the audio types, the
 * channel names and the components with the fields that data can set. It must run before data
 * holding these types is loaded, and repeated calls return at once.
 */
#include "framework/sound/SoundTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioTypes.h"
#include "engine/reflect/Reflect.h"
#include "framework/sound/ButtonSound.h"
#include "framework/sound/PlaySound.h"
#include "framework/sound/SoundConfig.h"
#include "framework/sound/SoundManager.h"

namespace engine {

/// A sound table row: {"Path": "sounds/UI/Button", "Audio": {"asset": "sounds/UI/Button"},
/// "SoundChannel": "SFX_NotImportant" (or its number), "IsLoop": false}.
template <>
struct FieldTraits<SoundItem> {
    // Each key is optional: a missing one leaves the SoundItem default, while a present key whose
    // own reader fails makes the whole row fail.
    static bool Read(SoundItem& out, const Json& j, FieldContext& ctx)
    {
        if (!j.is_object()) {
            ctx.ReportError("a sound row must be an object");
            return false;
        }
        // Values collect in a local row, so a failure halfway, say at SoundChannel after Path was
        // read, leaves out unchanged.
        SoundItem row;
        if (j.contains("Path") && !FieldTraits<std::string>::Read(row.Path, j["Path"], ctx)) {
            return false;
        }
        if (j.contains("Audio") && !FieldTraits<std::shared_ptr<AudioClip>>::Read(row.Audio, j["Audio"], ctx)) {
            return false;
        }
        // The leading :: names the global enum, apart from the SoundItem member spelled the same.
        if (j.contains("SoundChannel") && !FieldTraits<::SoundChannel>::Read(row.SoundChannel, j["SoundChannel"], ctx)) {
            return false;
        }
        if (j.contains("IsLoop") && !FieldTraits<bool>::Read(row.IsLoop, j["IsLoop"], ctx)) {
            return false;
        }
        out = std::move(row);
        return true;
    }
    // Writes the four keys that Read looks up, even when a value equals its default; a key renamed
    // on one side only would be skipped by Read without an error.
    static Json Write(const SoundItem& row, FieldContext& ctx)
    {
        Json j = Json::object();
        j["Path"] = row.Path;
        j["Audio"] = FieldTraits<std::shared_ptr<AudioClip>>::Write(row.Audio, ctx);
        j["SoundChannel"] = FieldTraits<::SoundChannel>::Write(row.SoundChannel, ctx);
        j["IsLoop"] = row.IsLoop;
        return j;
    }
};

}  // namespace engine

void RegisterSoundTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    engine::RegisterAudioTypes();
    // These strings are the spellings data uses for a channel, so they must stay as they are,
    // SFX_GamePaly included, or stored rows stop matching.
    engine::ReflectEnum<SoundChannel>("SoundChannel", {{"BGM_Normal", SoundChannel::BGM_Normal},
                                                       {"BGM_GoldTime", SoundChannel::BGM_GoldTime},
                                                       {"SFX_Important", SoundChannel::SFX_Important},
                                                       {"SFX_NotImportant", SoundChannel::SFX_NotImportant},
                                                       {"SFX_GamePaly", SoundChannel::SFX_GamePaly}});
    using engine::Reflect;
    Reflect<SoundConfig>("SoundConfig")
        .Base<engine::Behaviour>()
        .Field("SoundItems", &SoundConfig::SoundItems)
        .Field("BGMToggleChannel", &SoundConfig::BGMToggleChannel)
        .Field("BattleToggleChannel", &SoundConfig::BattleToggleChannel)
        .Field("BGMImportantChannel", &SoundConfig::BGMImportantChannel)
        .Field("NormalChannel", &SoundConfig::NormalChannel)
        .Field("GoldTimeChannel", &SoundConfig::GoldTimeChannel)
        .Field("SFXChannel", &SoundConfig::SFXChannel)
        .Field("ImportantChannel", &SoundConfig::ImportantChannel)
        .Field("NotImportantChannel", &SoundConfig::NotImportantChannel)
        .Field("GamePlayChannel", &SoundConfig::GamePlayChannel)
        .Field("MasterChannel", &SoundConfig::MasterChannel);
    Reflect<SoundManager>("SoundManager").Base<engine::Behaviour>().NoFactory();
    Reflect<ButtonSound>("ButtonSound").Base<engine::Behaviour>().Field("SoundPath", &ButtonSound::SoundPath);
    Reflect<PlaySound>("PlaySound")
        .Base<engine::Behaviour>()
        .Field("SoundPath", &PlaySound::SoundPath)
        .Method("OnPlay", &PlaySound::OnPlay);
}
