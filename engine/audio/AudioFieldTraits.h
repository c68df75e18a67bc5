/*
 * Converts a mixer-group reference to and from JSON, so that a field can point into a mixer asset.
 * Read loads the mixer through the context and looks the group up in it; Write stores the mixer's
 * path and the group's full path, which the same lookup accepts. Each failure in Read is reported
 * to the context and leaves the field as it was.
 */
#pragma once
// Serialized form of mixer-group references, for registration sources (pulls in json.hpp):
//   {"asset": "audio/GameMixer", "group": "Master/SFX"}   (a group name alone works too)
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

template <>
struct FieldTraits<std::shared_ptr<AudioMixerGroup>> {
    static bool Read(std::shared_ptr<AudioMixerGroup>& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        // The contains checks must come before the lookups, since j is const and indexing a
        // missing key is not allowed there.
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string() || !j.contains("group") ||
            !j["group"].is_string()) {
            ctx.ReportError("expected {\"asset\": mixer path, \"group\": name}");
            return false;
        }
        std::string path = j["asset"].get<std::string>();
        auto mixer = std::dynamic_pointer_cast<AudioMixer>(ctx.LoadAsset(path, std::type_index(typeid(AudioMixer))));
        if (!mixer) {
            ctx.ReportError("missing mixer \"" + path + "\"");
            return false;
        }
        auto group = mixer->FindGroup(j["group"].get<std::string>());
        if (!group) {
            ctx.ReportError("mixer \"" + path + "\" has no group \"" + j["group"].get<std::string>() + "\"");
            return false;
        }
        // The group pointer shares ownership of its mixer, so the mixer stays alive after the
        // local pointer goes.
        out = std::move(group);
        return true;
    }
    static Json Write(const std::shared_ptr<AudioMixerGroup>& g, FieldContext&)
    {
        if (!g) return Json(nullptr);
        auto mixer = g->audioMixer();
        return Json{{"asset", mixer ? mixer->path() : std::string()}, {"group", g->path()}};
    }
};

}  // namespace engine
