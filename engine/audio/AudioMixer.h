#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

/// A tree of groups with exposed volume parameters in decibels. Loaded from ".mixer.json":
///   {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": 0}],
///    "exposed": {"MusicVolume": "Music"}}
/// The first group is the master; "parent" names an earlier group (default: the master).
class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    /// A mixer with only a "Master" group.
    static std::shared_ptr<AudioMixer> Create(std::string name = "Mixer");
    /// Reads the JSON form; nullptr with a message on failure.
    static std::shared_ptr<AudioMixer> FromJson(std::string_view text, std::string& error);
    /// Registers the ".mixer.json" loader with the resource loader registry. Idempotent.
    static void RegisterLoader();

    /// Adds a group under parent (the master when null); nullptr when the name is taken or
    /// the parent belongs to another mixer.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, const AudioMixerGroup* parent = nullptr,
                                              float volumeDb = 0.0f);
    std::shared_ptr<AudioMixerGroup> masterGroup();
    /// A group by name or by path from the master ("Master/Music"); nullptr when missing.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view nameOrPath);
    /// Every group whose path contains subPath, in tree order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);

    /// Makes a group's volume settable by name; false when the name is taken or the group foreign.
    bool ExposeParameter(std::string name, const AudioMixerGroup* group);
    /// Sets an exposed parameter in dB (clamped to [-80, 20]); false when unknown.
    bool SetFloat(std::string_view name, float valueDb);
    /// Reads an exposed parameter; false (value untouched) when unknown.
    bool GetFloat(std::string_view name, float& valueDb) const;
    /// Puts the parameter back to the value the mixer was made with; false when unknown.
    bool ClearFloat(std::string_view name);
    /// Exposed parameter names in the order they were exposed.
    std::vector<std::string> exposedParameters() const;

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
        float initialDb;
    };
    const Exposed* FindExposed(std::string_view name) const;
    std::vector<std::unique_ptr<AudioMixerGroup>> mGroups;
    std::vector<Exposed> mExposed;
};

}  // namespace engine
