/*
 * Builds and edits a tree of volume groups, from code or from JSON, and lets named parameters
 * drive the groups' volumes. The mixer owns its groups through unique_ptr, while parent links,
 * parameters and the handles it gives out point straight at them, so a group's address must stay
 * fixed as the list grows. Handles share the mixer's ownership through shared_from_this, so a
 * mixer must itself be held by a shared_ptr before groups are looked up or added. Volume changes
 * go through the audio lock, because the mixing code reads them.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/resources/AssetLoaders.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name)
{
    auto mixer = std::make_shared<AudioMixer>();
    mixer->SetPath(std::move(name));
    // The master is the first entry and has no parent; AddGroup and masterGroup rely on that
    // position.
    mixer->mGroups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(mixer.get(), "Master", nullptr, 0.0f)));
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string& error)
{
    // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
    // next.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "mixer: not a JSON object";
        return nullptr;
    }
    auto mixer = std::make_shared<AudioMixer>();
    const auto groups = j.value("groups", nlohmann::ordered_json::array());
    if (!groups.is_array() || groups.empty()) {
        error = "mixer: needs a \"groups\" list with the master first";
        return nullptr;
    }
    for (const auto& g : groups) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            error = "mixer: every group needs a \"name\"";
            return nullptr;
        }
        std::string name = g["name"].get<std::string>();
        float volume = g.contains("volume") && g["volume"].is_number() ? g["volume"].get<float>() : 0.0f;
        // The first group becomes the master whatever its name, and a \"parent\" on it is not
        // read. Its volume is clamped here because it bypasses AddGroup: 30 dB becomes 20.
        if (mixer->mGroups.empty()) {
            mixer->mGroups.push_back(std::unique_ptr<AudioMixerGroup>(
                new AudioMixerGroup(mixer.get(), name, nullptr, std::clamp(volume, -80.0f, 20.0f))));
            continue;
        }
        const AudioMixerGroup* parent = nullptr;
        if (g.contains("parent") && g["parent"].is_string()) {
            // Only groups already added can be found, so a parent must come earlier in the list.
            // This also rules out cycles, which the walks up the parent links need in order to
            // end.
            auto p = mixer->FindGroup(g["parent"].get<std::string>());
            if (!p) {
                error = "mixer: group \"" + name + "\" names an unknown parent";
                return nullptr;
            }
            parent = p.get();
        }
        if (!mixer->AddGroup(name, parent, volume)) {
            error = "mixer: group \"" + name + "\" appears twice";
            return nullptr;
        }
    }
    // Parameters come after the groups, so that each name can be resolved and the volume from the
    // file is recorded as the value to go back to.
    if (j.contains("exposed")) {
        const auto& ex = j["exposed"];
        if (!ex.is_object()) {
            error = "mixer: \"exposed\" must map parameter names to group names";
            return nullptr;
        }
        for (auto it = ex.begin(); it != ex.end(); ++it) {
            auto group = it.value().is_string() ? mixer->FindGroup(it.value().get<std::string>()) : nullptr;
            if (!group || !mixer->ExposeParameter(it.key(), group.get())) {
                error = "mixer: parameter \"" + it.key() + "\" names no group or is repeated";
                return nullptr;
            }
        }
    }
    return mixer;
}

void AudioMixer::RegisterLoader()
{
    AssetLoader loader;
    loader.type = typeid(AudioMixer);
    loader.typeName = "AudioMixer";
    loader.extensions = {".mixer.json"};
    loader.load = [](const AssetSource& src, std::string& error) -> std::shared_ptr<Asset> {
        std::string text;
        if (!AssetLoaders::ReadFile(src.file, text)) {
            error = "mixer: cannot read " + src.file.string();
            return nullptr;
        }
        auto mixer = FromJson(text, error);
        // On failure the message from FromJson is already in error.
        if (mixer) mixer->SetPath(src.resourcePath);
        return mixer;
    };
    AssetLoaders::Register(std::move(loader));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, const AudioMixerGroup* parent, float volumeDb)
{
    // Names are unique in the whole mixer, not just under one parent, so a lookup by name has one
    // answer.
    if (name.empty() || FindGroup(name)) return nullptr;
    if (parent && parent->mMixer != this) return nullptr;
    // Without a parent the group goes under the master, or becomes the master itself if the mixer
    // is still empty.
    AudioMixerGroup* p = parent ? const_cast<AudioMixerGroup*>(parent) : (mGroups.empty() ? nullptr : mGroups[0].get());
    float db = std::isnan(volumeDb) ? 0.0f : std::clamp(volumeDb, -80.0f, 20.0f);
    // The lock is not recursive, so the caller must not hold it already.
    std::lock_guard<std::mutex> lock(AudioSystem::mutex());
    mGroups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, std::move(name), p, db)));
    // Shares ownership with the mixer, so a held group keeps its mixer (and parents) alive.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), mGroups.back().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::masterGroup()
{
    if (mGroups.empty()) return nullptr;
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), mGroups[0].get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view nameOrPath)
{
    // Plain names win over paths. The second pass builds each group's path and runs only if the
    // text has a slash: \"Music\" is found here, \"Master/Music\" below.
    for (auto& g : mGroups)
        if (g->name() == nameOrPath) return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g.get());
    if (nameOrPath.find('/') != std::string_view::npos)
        for (auto& g : mGroups)
            if (g->path() == nameOrPath) return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g.get());
    return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath)
{
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    // A plain substring test in the order the groups were added: \"Mus\" matches \"Master/Music\"
    // and whatever lies under it, and an empty subPath matches every group.
    for (auto& g : mGroups)
        if (g->path().find(subPath) != std::string::npos)
            out.push_back(std::shared_ptr<AudioMixerGroup>(shared_from_this(), g.get()));
    return out;
}

bool AudioMixer::ExposeParameter(std::string name, const AudioMixerGroup* group)
{
    if (name.empty() || !group || group->mMixer != this || FindExposed(name)) return false;
    // Records the volume at the moment of exposing, which ClearFloat later restores. Several
    // parameters may drive the same group. volumeDb takes the audio lock, so this must be called
    // without it.
    mExposed.push_back(Exposed{std::move(name), const_cast<AudioMixerGroup*>(group), group->volumeDb()});
    return true;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const
{
    // The result points into mExposed and is good only until the next ExposeParameter, which may
    // move the entries.
    for (const auto& e : mExposed)
        if (e.name == name) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float valueDb)
{
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    // Clamps to [-80, 20] and ignores NaN; the result only tells whether the name exists.
    e->group->SetVolumeDb(valueDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& valueDb) const
{
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    valueDb = e->group->volumeDb();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name)
{
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    e->group->SetVolumeDb(e->initialDb);
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const
{
    std::vector<std::string> out;
    for (const auto& e : mExposed) out.push_back(e.name);
    return out;
}

}  // namespace engine
