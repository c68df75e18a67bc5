#pragma once
#include <string_view>

namespace engine {

/// A snapshot of a layer's current (or next) state. The names point into the controller, which
/// the animator keeps; use the snapshot within the current call.
struct AnimatorStateInfo {
    std::string_view name;
    std::string_view layerName;
    int layer = -1;
    /// Index of the state in its layer; -1 when there is no such state (no transition, no controller).
    int stateIndex = -1;
    /// Seconds of time in the state divided by the length: 1 at the end of the first pass, keeps
    /// growing for looping and non-looping states alike.
    float normalizedTime = 0.0f;
    /// Seconds of one pass (the clip's length; 1 for a state without a clip).
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    bool valid() const { return stateIndex >= 0; }
    /// The state's name, or "Layer.State".
    bool IsName(std::string_view n) const
    {
        if (!valid()) return false;
        if (n == name) return true;
        return n.size() == layerName.size() + 1 + name.size() && n.substr(0, layerName.size()) == layerName &&
               n[layerName.size()] == '.' && n.substr(layerName.size() + 1) == name;
    }
};

}  // namespace engine
