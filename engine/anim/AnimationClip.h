#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Asset.h"
#include "engine/core/Value.h"

namespace engine {

/// Curves on properties of an object tree and events at times; a resource (".anim.json").
///
///   {"name": "Open", "length": 0.5, "loop": false,
///    "curves": [{"path": "Panel", "type": "Transform", "property": "localScale",
///                "interpolation": "smooth",            // "constant" | "linear" (default) | "smooth"
///                "keys": [{"time": 0, "value": [0.8, 0.8, 1]},
///                         {"time": 0.3, "value": [1, 1, 1], "in": [0, 0, 0], "out": [0, 0, 0]}]},
///               {"path": "Icon", "type": "Image", "property": "sprite",
///                "keys": [{"time": 0, "asset": "UISprites/a"}]},
///               {"path": "Tip", "property": "active", "keys": [{"time": 0, "value": 0}]}],
///    "events": [{"time": 0.5, "function": "OnOpenAniComplete", "arg": 1}]}
///
/// "path" is relative to the animated object ("" or missing: the object itself). "type" defaults
/// to "GameObject" for "active" and to "Transform" otherwise; "property.x" (or .y .z .w .r .g .b
/// .a) animates one number of a vector property. The length defaults to the last key or event.
class AnimationClip : public Asset {
public:
    /// One animated property.
    struct Curve {
        std::string path;
        std::string typeName;
        std::string property;
        AnimationCurve curve;
        /// Keys of an asset property (sprites): the asset at or before the time holds.
        std::vector<std::pair<float, std::string>> assetKeys;
        bool isAssetCurve() const { return !assetKeys.empty(); }
    };
    /// A call of a method by name on the animated object's components.
    struct Event {
        float time = 0.0f;
        std::string function;
        Args args;
    };

    AnimationClip() = default;
    /// Reads a clip; nullptr with a message in error when the JSON does not describe one.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::ordered_json& j, std::string& error);
    static std::shared_ptr<AnimationClip> FromText(std::string_view text, std::string& error);

    /// The "name" given in the file, else the last piece of the resource path. (Hides Asset::name
    /// so that clips made inside a controller have names too.)
    std::string name() const { return mName.empty() ? Asset::name() : mName; }
    void SetName(std::string name) { mName = std::move(name); }
    /// Seconds of one pass.
    float length() const { return mLength; }
    bool loop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }
    const std::vector<Curve>& curves() const { return mCurves; }
    /// Events in time order.
    const std::vector<Event>& events() const { return mEvents; }
    void AddCurve(Curve c);
    void AddEvent(Event e);
    /// Makes the length cover every key and event (when it is shorter).
    void FitLength();

private:
    std::string mName;
    float mLength = 0.0f;
    bool mLoop = false;
    std::vector<Curve> mCurves;
    std::vector<Event> mEvents;
};

}  // namespace engine
