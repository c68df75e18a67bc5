#pragma once

// Parsed form of a template or scene file. Internal to engine/resources: it carries JSON values,
// so only the loader, the instantiator and the validator include it.

#include <nlohmann/json.hpp>

#include "engine/core/ObjectRegistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

/// One component entry: registered type name, enabled flag, serialized fields.
struct TemplateComponentData {
    std::string type;
    std::optional<bool> enabled;
    Json fields = Json::object();
};

/// One object of the tree, or an instance of another template ("template" set) with overrides.
struct TemplateObjectData {
    std::optional<int64_t> id;  ///< file-local id that references use ({"ref": id})
    std::string path;           ///< object path inside the file ("Root/Child"), for messages
    std::optional<std::string> name;
    std::optional<bool> active;
    std::optional<std::string> tag;
    std::optional<Json> layer;  ///< layer name or number, resolved when instantiated
    std::string transformKey;   ///< "transform", "rectTransform" or another registered block
    Json transform;             ///< null when the object has no transform block
    std::string templatePath;   ///< nested template, "" for a plain object
    std::vector<TemplateComponentData> components;
    std::vector<TemplateObjectData> children;
};

/// Ids at and above this name objects outside the data (clones of live objects keep their
/// references to objects outside the cloned subtree this way).
inline constexpr int64_t kExternalIdBase = int64_t(1) << 48;

/// A whole file: one root for a template, any number for a scene.
struct TemplateData {
    std::string file;  ///< resource file name used in messages ("Builds/Gun.prefab.json")
    std::string sceneName;
    std::vector<TemplateObjectData> roots;
    std::vector<Handle> externals;  ///< objects behind ids kExternalIdBase + i
    bool tolerant = false;          ///< field problems are warnings (captured live objects)
};

}  // namespace engine
