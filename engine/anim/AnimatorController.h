#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"

namespace engine {

/// States, parameters and transitions of an animator; a resource (".controller.json").
///
///   {"parameters": [{"name": "reload", "type": "bool", "default": false},
///                   {"name": "State", "type": "int", "default": -1},
///                   {"name": "speed", "type": "float"}, {"name": "hit", "type": "trigger"}],
///    "layers": [{"name": "Base Layer", "defaultState": "Idle",
///                "states": [{"name": "Idle", "clip": "Anim/gun_idle", "speed": 1, "loop": true,
///                            "transitions": [{"to": "Reload", "duration": 0.1,
///                                             "conditions": [{"parameter": "reload", "mode": "if"}]}]},
///                           {"name": "Open", "clip": { ...a clip written in place... }}],
///                "anyState": [{"to": "Hit", "conditions": [{"parameter": "hit", "mode": "if"}]}]}]}
///
/// A state's "clip" is a resource path or a clip object; "loop" defaults to the clip's own flag.
/// Transitions: "to", "conditions" (modes "if", "ifNot", "greater", "less", "equals",
/// "notEqual" with a "threshold"), "hasExitTime" with "exitTime" (normalised, default 1 when
/// hasExitTime is set), "duration" (cross-fade seconds; with "fixedDuration": false a fraction
/// of the source state's length), "offset" (normalised start of the destination) and, for
/// anyState transitions, "canTransitionToSelf" (default false). The default state is the first
/// one when not named; layer weights ("weight") apply to layers after the first.
class AnimatorController : public Asset {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        int parameter = -1;  // index into parameters()
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.0f;
    };
    struct Transition {
        int destination = -1;  // state index in the layer
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        bool fixedDuration = true;
        float offset = 0.0f;
        bool canTransitionToSelf = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed = 1.0f;
        bool loop = false;
        std::vector<Transition> transitions;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;
        /// Index of the state with that name ("Layer.State" accepted), -1 when none.
        int FindState(std::string_view name) const;
    };

    /// Finds a clip by resource path while reading.
    using ClipLoader = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;

    AnimatorController() = default;
    /// Reads a controller; clips given by path come through loadClip (the resource loader when
    /// empty). nullptr with a message in error when the JSON is wrong or a clip is missing.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::ordered_json& j, std::string& error,
                                                        const ClipLoader& loadClip = {});
    static std::shared_ptr<AnimatorController> FromText(std::string_view text, std::string& error,
                                                        const ClipLoader& loadClip = {});

    const std::vector<Parameter>& parameters() const { return mParameters; }
    const std::vector<Layer>& layers() const { return mLayers; }
    /// Index of a parameter, -1 when unknown.
    int FindParameter(std::string_view name) const;
    /// Every clip of every state, each once, in state order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

private:
    std::vector<Parameter> mParameters;
    std::vector<Layer> mLayers;
};

}  // namespace engine
