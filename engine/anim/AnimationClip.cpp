/*
 * Builds animation clips from JSON, checking the structure and reporting the first problem through
 * an error string. FromText parses the text and passes the result to FromJson, which reads curves
 * and events through the local helpers, then the optional length. Events are kept in time order as
 * they are added, and asset keys are sorted once their curve is read. FitLength depends on both
 * orders and runs last, so that it sees everything the clip holds.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Accepts a number, a boolean as 0 or 1, or an array of 1 to 4 numbers, and reports how many were
// read. Booleans inside an array are refused. On failure out and count may already be partly
// written, so callers must drop them.
bool ReadNumbers(const Json& j, std::array<float, 4>& out, int& count)
{
    if (j.is_number()) {
        out[0] = j.get<float>();
        count = 1;
        return true;
    }
    if (j.is_boolean()) {
        out[0] = j.get<bool>() ? 1.0f : 0.0f;
        count = 1;
        return true;
    }
    if (!j.is_array() || j.empty() || j.size() > 4) return false;
    count = static_cast<int>(j.size());
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// A missing entry is fine and leaves the caller's default in out; false means text that is not a
// known mode, or not text at all.
bool ReadInterpolation(const Json& c, AnimationCurve::Interpolation& out)
{
    if (!c.contains("interpolation")) return true;
    const Json& j = c["interpolation"];
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "constant") out = AnimationCurve::Interpolation::Constant;
    else if (s == "linear") out = AnimationCurve::Interpolation::Linear;
    else if (s == "smooth") out = AnimationCurve::Interpolation::Smooth;
    else return false;
    return true;
}

// Reads one curve holding either numeric keys or asset keys, never both. On failure out is left
// half filled and error names the curve by path, type and property.
bool ReadCurve(const Json& c, AnimationClip::Curve& out, std::string& error)
{
    // The contains test must come before the lookup: on a const JSON object, operator[] requires
    // the key to exist.
    if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
        error = "a curve needs a \"property\"";
        return false;
    }
    out.property = c["property"].get<std::string>();
    out.path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
    // Without a type, "active" belongs to GameObject and everything else is taken as a Transform
    // property.
    if (c.contains("type") && c["type"].is_string()) out.typeName = c["type"].get<std::string>();
    else out.typeName = out.property == "active" ? "GameObject" : "Transform";
    const std::string where = "curve \"" + out.path + "\" " + out.typeName + "." + out.property;
    // An on/off value has no meaningful in-between, so "active" steps from key to key unless the
    // file asks otherwise.
    AnimationCurve::Interpolation interp =
        out.property == "active" ? AnimationCurve::Interpolation::Constant : AnimationCurve::Interpolation::Linear;
    if (!ReadInterpolation(c, interp)) {
        error = where + ": unknown interpolation";
        return false;
    }
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
        error = where + ": needs a non-empty \"keys\" list";
        return false;
    }
    // Stays 0 until the first numeric key and then holds the size every later numeric key must
    // have, so dims > 0 also tells that numeric keys were seen.
    int dims = 0;
    for (const Json& k : c["keys"]) {
        if (!k.is_object() || !k.contains("time") || !k["time"].is_number()) {
            error = where + ": every key needs a \"time\"";
            return false;
        }
        float time = k["time"].get<float>();
        if (k.contains("asset")) {
            // Refuses an asset key after a numeric one; the opposite order is caught below by the
            // assetKeys test.
            if (!k["asset"].is_string() || dims > 0) {
                error = where + ": asset keys hold a path and do not mix with numbers";
                return false;
            }
            out.assetKeys.emplace_back(time, k["asset"].get<std::string>());
            continue;
        }
        AnimationCurve::Keyframe key;
        key.time = time;
        int count = 0;
        if (!k.contains("value") || !ReadNumbers(k["value"], key.value, count) || !out.assetKeys.empty()) {
            error = where + ": a key needs a \"value\" of 1 to 4 numbers";
            return false;
        }
        // The first numeric key fixes the size: after a value of [0, 1, 0] dims is 3, and a later
        // plain 5 has count 1 and fails. The curve must be created here, before any key is added.
        if (dims == 0) {
            dims = count;
            out.curve = AnimationCurve(dims, interp);
        } else if (count != dims) {
            error = where + ": keys of different sizes";
            return false;
        }
        // Either tangent may be given alone; the other then keeps the Keyframe default, though
        // hasTangents covers both.
        if (k.contains("in") || k.contains("out")) {
            int n = 0;
            key.hasTangents = true;
            if ((k.contains("in") && (!ReadNumbers(k["in"], key.inTangent, n) || n != dims)) ||
                (k.contains("out") && (!ReadNumbers(k["out"], key.outTangent, n) || n != dims))) {
                error = where + ": tangents must match the value size";
                return false;
            }
        }
        out.curve.AddKey(key);
    }
    // Keys may be listed in any order in the file. FitLength takes the last one as the latest, and
    // the stable sort keeps file order for equal times.
    std::stable_sort(out.assetKeys.begin(), out.assetKeys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// Only the function name is required; a missing or non-numeric time becomes 0.
bool ReadEvent(const Json& e, AnimationClip::Event& out, std::string& error)
{
    if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
        e["function"].get<std::string>().empty()) {
        error = "an event needs a \"function\"";
        return false;
    }
    out.function = e["function"].get<std::string>();
    out.time = e.contains("time") && e["time"].is_number() ? e["time"].get<float>() : 0.0f;
    if (e.contains("arg")) {
        // At most one argument is passed, and null counts as none. Integers are tested before
        // general numbers because is_number is true for both: 3 becomes an int32_t while 3.0
        // becomes a float.
        const Json& a = e["arg"];
        if (a.is_boolean()) out.args.emplace_back(a.get<bool>());
        else if (a.is_number_integer()) out.args.emplace_back(static_cast<int32_t>(a.get<int64_t>()));
        else if (a.is_number()) out.args.emplace_back(a.get<float>());
        else if (a.is_string()) out.args.emplace_back(a.get<std::string>());
        else if (!a.is_null()) {
            error = "event \"" + out.function + "\": \"arg\" must be a number, text or boolean";
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns null at the first error and discards the partly built clip. Curves, events and length
// are optional, but a wrongly typed one is an error rather than being skipped.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, std::string& error)
{
    if (!j.is_object()) {
        error = "an animation clip is a JSON object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("name") && j["name"].is_string()) clip->mName = j["name"].get<std::string>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "\"loop\" must be true or false";
            return nullptr;
        }
        clip->mLoop = j["loop"].get<bool>();
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) {
            error = "\"curves\" must be a list";
            return nullptr;
        }
        for (const Json& c : j["curves"]) {
            Curve curve;
            if (!ReadCurve(c, curve, error)) return nullptr;
            clip->AddCurve(std::move(curve));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            error = "\"events\" must be a list";
            return nullptr;
        }
        for (const Json& e : j["events"]) {
            Event ev;
            if (!ReadEvent(e, ev, error)) return nullptr;
            clip->AddEvent(std::move(ev));
        }
    }
    // A given length is a minimum, since FitLength can still raise it: with a last key at 2.5, a
    // length of 1 ends as 2.5 while a length of 3 stays 3.
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() < 0.0f) {
            error = "\"length\" must be a number of seconds";
            return nullptr;
        }
        clip->mLength = j["length"].get<float>();
    }
    clip->FitLength();
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromText(std::string_view text, std::string& error)
{
    // The final false turns parse exceptions off, so bad text comes back as a discarded value that
    // is reported like the other errors.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "animation clip: not valid JSON";
        return nullptr;
    }
    return FromJson(j, error);
}

// Does not sort asset keys or update the length; callers supply keys in time order and run
// FitLength afterwards.
void AnimationClip::AddCurve(Curve c)
{
    mCurves.push_back(std::move(c));
}

// Inserts after events with an equal or earlier time, so the list stays sorted and ties keep the
// order they were added. With events at 0.5 and 1.0, another at 0.5 lands between them.
void AnimationClip::AddEvent(Event e)
{
    auto it = std::upper_bound(mEvents.begin(), mEvents.end(), e.time, [](float t, const Event& x) { return t < x.time; });
    mEvents.insert(it, std::move(e));
}

// Only ever lengthens the clip, to the latest curve end, asset key or event. It reads just the
// last asset key and last event, which is correct only while both lists are in time order.
void AnimationClip::FitLength()
{
    for (const Curve& c : mCurves) {
        mLength = std::max(mLength, c.curve.endTime());
        if (!c.assetKeys.empty()) mLength = std::max(mLength, c.assetKeys.back().first);
    }
    if (!mEvents.empty()) mLength = std::max(mLength, mEvents.back().time);
}

}  // namespace engine
