/*
 * Turns the JSON description of an animator into an AnimatorController in which transitions and
 * conditions refer to states and parameters by index, and answers name lookups on the result.
 * Control runs from text to parsed JSON, then down through layers, states and their transitions;
 * each reader fills an object its caller owns and reports failure through its return value and a
 * message in error. The first failure ends the whole read, so a caller gets either a complete
 * controller or nullptr. Order matters: parameters are stored before layers are read, and a
 * layer's state names are gathered before its transitions, because names are resolved as soon as
 * they are met.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;
using C = AnimatorController;

bool ReadParameter(const Json& j, C::Parameter& p, std::string& error)
{
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "a parameter needs a \"name\"";
        return false;
    }
    // Stored before the type is checked so that the messages below can quote it.
    p.name = j["name"].get<std::string>();
    // A missing or non-string type becomes "", which matches no branch and ends in the error
    // below.
    std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
    if (type == "float") p.type = C::ParameterType::Float;
    else if (type == "int") p.type = C::ParameterType::Int;
    else if (type == "bool") p.type = C::ParameterType::Bool;
    else if (type == "trigger") p.type = C::ParameterType::Trigger;
    else {
        error = "parameter \"" + p.name + "\": \"type\" must be float, int, bool or trigger";
        return false;
    }
    // A numeric default fills all three fields whatever the type, leaving the reader of the
    // parameter to pick the one it needs: 2.7 gives float 2.7, int 2 (cut toward zero) and bool
    // true. A boolean sets only defaultBool, so true on an int parameter leaves defaultInt at 0.
    // Null counts as not given.
    if (j.contains("default")) {
        const Json& d = j["default"];
        if (d.is_boolean()) p.defaultBool = d.get<bool>();
        else if (d.is_number()) {
            p.defaultFloat = d.get<float>();
            p.defaultInt = static_cast<int>(d.get<double>());
            p.defaultBool = d.get<double>() != 0.0;
        } else if (!d.is_null()) {
            error = "parameter \"" + p.name + "\": bad \"default\"";
            return false;
        }
    }
    return true;
}

// Matches are case-sensitive, and m keeps its old value when the name is unknown.
bool ReadMode(const std::string& s, C::ConditionMode& m)
{
    static const std::pair<const char*, C::ConditionMode> kModes[] = {
        {"if", C::ConditionMode::If},     {"ifNot", C::ConditionMode::IfNot},   {"greater", C::ConditionMode::Greater},
        {"less", C::ConditionMode::Less}, {"equals", C::ConditionMode::Equals}, {"notEqual", C::ConditionMode::NotEqual}};
    for (const auto& [name, mode] : kModes)
        if (s == name) {
            m = mode;
            return true;
        }
    return false;
}

// Resolves names against ctrl's parameters and stateNames rather than the layer itself, whose
// states are still being added at this point. On failure t may be partly filled; callers drop it.
bool ReadTransition(const Json& j, const C& ctrl, const std::vector<std::string>& stateNames, C::Transition& t,
                    std::string& error)
{
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
        error = "a transition needs \"to\"";
        return false;
    }
    const std::string to = j["to"].get<std::string>();
    auto it = std::find(stateNames.begin(), stateNames.end(), to);
    if (it == stateNames.end()) {
        error = "transition to unknown state \"" + to + "\"";
        return false;
    }
    // The position in stateNames is also the index in the layer's states, since both are built
    // from the same list in the same order. With duplicate names the first one wins. Only the bare
    // name matches here, not "Layer.State".
    t.destination = static_cast<int>(it - stateNames.begin());
    if (j.contains("conditions")) {
        if (!j["conditions"].is_array()) {
            error = "\"conditions\" must be a list";
            return false;
        }
        for (const Json& c : j["conditions"]) {
            C::Condition cond;
            std::string param =
                c.contains("parameter") && c["parameter"].is_string() ? c["parameter"].get<std::string>() : "";
            cond.parameter = ctrl.FindParameter(param);
            if (cond.parameter < 0) {
                error = "condition on unknown parameter \"" + param + "\"";
                return false;
            }
            // Without a mode the condition is "if"; a misspelt mode is an error rather than
            // falling back to it.
            std::string mode = c.contains("mode") && c["mode"].is_string() ? c["mode"].get<std::string>() : "if";
            if (!ReadMode(mode, cond.mode)) {
                error = "unknown condition mode \"" + mode + "\"";
                return false;
            }
            if (c.contains("threshold") && c["threshold"].is_number()) cond.threshold = c["threshold"].get<float>();
            t.conditions.push_back(cond);
        }
    }
    // Both helpers leave the field untouched when the key is absent or has another type, so the
    // defaults of Transition stand.
    auto num = [&](const char* key, float& out) {
        if (j.contains(key) && j[key].is_number()) out = j[key].get<float>();
    };
    auto flag = [&](const char* key, bool& out) {
        if (j.contains(key) && j[key].is_boolean()) out = j[key].get<bool>();
    };
    flag("hasExitTime", t.hasExitTime);
    num("exitTime", t.exitTime);
    // An exitTime alone switches the exit time on. An explicit "hasExitTime": false still wins,
    // because the key's presence is what is tested.
    if (j.contains("exitTime") && !j.contains("hasExitTime")) t.hasExitTime = true;
    num("duration", t.duration);
    flag("fixedDuration", t.fixedDuration);
    num("offset", t.offset);
    flag("canTransitionToSelf", t.canTransitionToSelf);
    // Negative durations and exit times become 0, e.g. -0.2 gives 0; offset is kept as written.
    t.duration = std::max(0.0f, t.duration);
    t.exitTime = std::max(0.0f, t.exitTime);
    return true;
}

// A string is a path and goes to loadClip when one is given, with no fallback to Resources if that
// returns null. Anything else is parsed as a clip written in place, which takes the state's name
// when it has none of its own.
std::shared_ptr<AnimationClip> ReadClip(const Json& j, const std::string& stateName, const C::ClipLoader& loadClip,
                                        std::string& error)
{
    if (j.is_string()) {
        const std::string path = j.get<std::string>();
        auto clip = loadClip ? loadClip(path) : Resources::Load<AnimationClip>(path);
        if (!clip) error = "state \"" + stateName + "\": missing clip \"" + path + "\"";
        return clip;
    }
    auto clip = AnimationClip::FromJson(j, error);
    if (!clip) {
        error = "state \"" + stateName + "\": " + error;
        return nullptr;
    }
    if (clip->name().empty()) clip->SetName(stateName);
    return clip;
}

bool ReadLayer(const Json& j, const C& ctrl, const C::ClipLoader& loadClip, C::Layer& layer, std::string& error)
{
    if (!j.is_object() || !j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        error = "a layer needs a non-empty \"states\" list";
        return false;
    }
    layer.name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Base Layer";
    if (j.contains("weight") && j["weight"].is_number()) layer.weight = std::clamp(j["weight"].get<float>(), 0.0f, 1.0f);
    // First pass: collect every name, so a transition in the first state can lead to one listed
    // later.
    std::vector<std::string> names;
    for (const Json& s : j["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = "a state needs a \"name\"";
            return false;
        }
        names.push_back(s["name"].get<std::string>());
    }
    for (const Json& s : j["states"]) {
        C::State st;
        st.name = s["name"].get<std::string>();
        if (s.contains("clip") && !s["clip"].is_null()) {
            st.clip = ReadClip(s["clip"], st.name, loadClip, error);
            if (!st.clip) return false;
            // The clip's own flag comes first so that an explicit "loop" below can override it in
            // either direction.
            st.loop = st.clip->loop();
        }
        if (s.contains("speed") && s["speed"].is_number()) st.speed = s["speed"].get<float>();
        if (s.contains("loop") && s["loop"].is_boolean()) st.loop = s["loop"].get<bool>();
        if (s.contains("transitions")) {
            for (const Json& t : s["transitions"]) {
                C::Transition tr;
                if (!ReadTransition(t, ctrl, names, tr, error)) {
                    error = "state \"" + st.name + "\": " + error;
                    return false;
                }
                st.transitions.push_back(std::move(tr));
            }
        }
        layer.states.push_back(std::move(st));
    }
    if (j.contains("anyState")) {
        for (const Json& t : j["anyState"]) {
            C::Transition tr;
            if (!ReadTransition(t, ctrl, names, tr, error)) return false;
            layer.anyStateTransitions.push_back(std::move(tr));
        }
    }
    // Looked up only now, when the states and the layer's name are in place, so "Layer.State"
    // works here too. Without the key the index stays 0, the first state.
    if (j.contains("defaultState") && j["defaultState"].is_string()) {
        layer.defaultState = layer.FindState(j["defaultState"].get<std::string>());
        if (layer.defaultState < 0) {
            error = "unknown default state \"" + j["defaultState"].get<std::string>() + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// An exact match is tried first, so a state whose own name contains a dot is found before any
// prefix is stripped. For "Base Layer.Idle" the prefix has 10 characters, the dot sits at index 10
// and the search repeats with "Idle". The size test keeps that index in range and the remainder
// non-empty, and each repeat is shorter, so the recursion ends.
int AnimatorController::Layer::FindState(std::string_view stateName) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    // "Base Layer.Idle"
    if (stateName.size() > name.size() + 1 && stateName.substr(0, name.size()) == name && stateName[name.size()] == '.')
        return FindState(stateName.substr(name.size() + 1));
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, std::string& error,
                                                                 const ClipLoader& loadClip)
{
    if (!j.is_object()) {
        error = "an animator controller is a JSON object";
        return nullptr;
    }
    auto ctrl = std::make_shared<AnimatorController>();
    if (j.contains("parameters")) {
        for (const Json& p : j["parameters"]) {
            Parameter param;
            if (!ReadParameter(p, param, error)) return nullptr;
            // Lookups return the first match, so a second parameter of the same name could never
            // be reached.
            if (ctrl->FindParameter(param.name) >= 0) {
                error = "parameter \"" + param.name + "\" given twice";
                return nullptr;
            }
            ctrl->mParameters.push_back(std::move(param));
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        error = "an animator controller needs at least one layer";
        return nullptr;
    }
    for (const Json& l : j["layers"]) {
        Layer layer;
        if (!ReadLayer(l, *ctrl, loadClip, layer, error)) return nullptr;
        ctrl->mLayers.push_back(std::move(layer));
    }
    // Overrides any "weight" in the file for the first layer, e.g. 0.5 becomes 1; the check above
    // guarantees that the layer exists.
    ctrl->mLayers[0].weight = 1.0f;
    return ctrl;
}

std::shared_ptr<AnimatorController> AnimatorController::FromText(std::string_view text, std::string& error,
                                                                 const ClipLoader& loadClip)
{
    // The last argument turns parse exceptions off; bad text then yields a discarded value, tested
    // next.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "animator controller: not valid JSON";
        return nullptr;
    }
    return FromJson(j, error, loadClip);
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (size_t i = 0; i < mParameters.size(); ++i)
        if (mParameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Clips are compared by pointer, not by name or content: two states sharing one loaded clip give
// one entry, while two identical clips written in place give two.
std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const
{
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const Layer& l : mLayers)
        for (const State& s : l.states)
            if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

}  // namespace engine
