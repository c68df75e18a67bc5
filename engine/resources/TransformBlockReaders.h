#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

/// The blocks that place an object in a template ("transform", and "rectTransform" once the UI
/// module registers it). Readers run while the object is built, before any field is read.
class TransformBlockReaders {
public:
    /// Applies a block to a freshly created object (may replace its Transform); returns "" or an error text.
    using Reader = std::function<std::string(GameObject& object, const nlohmann::ordered_json& block)>;
    /// Writes the block of a live object when this kind applies to it (used to clone live objects).
    using Writer = std::function<bool(const GameObject& object, nlohmann::ordered_json& block)>;

    /// Adds or replaces the handlers of a block key; writers registered later are asked first.
    static void Register(const std::string& key, Reader reader, Writer writer = {});
    /// Whether a block of that key can be read.
    static bool Has(std::string_view key);
    /// The reader of a key, nullptr when none.
    static const Reader* Find(std::string_view key);
    /// Writes the block of the latest registered kind that claims the object; returns its key.
    static std::string Write(const GameObject& object, nlohmann::ordered_json& block);
};

}  // namespace engine
