/*
 * Runs the states of an animator controller and writes the resulting pose to an object tree.
 * Enabled animators sit in one shared list, which TickAll walks in the LateTick phase, calling
 * Step on each. Step advances the runs of each layer, collects the events they passed, starts
 * transitions, applies the pose and only then sends the events. ApplyPose binds clips to targets
 * on first use and blends through slots that the clips share, layer by layer from the bottom up.
 * Setters and event handlers can run outside code, so a Ref to the animator is checked before its
 * members are used again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

using Ctrl = AnimatorController;

// Shortest pass a state can have, so that normalised time stays finite for empty clips.
constexpr float kMinLength = 1.0f / 60.0f;
// Bounds the events one step sends for a looping state that runs through many passes.
constexpr int kMaxPassesPerStep = 16;

// Shared by the animators: running holds the enabled ones, each knowing its own place through
// mTickIndex, and snapshot is a spare buffer that TickAll borrows to avoid allocating on each
// tick.
struct TickState {
    std::vector<Ref<Animator>> running;
    std::vector<Ref<Animator>> snapshot;
    int callbackId = -1;
};

TickState& Ticks()
{
    static TickState state;
    return state;
}

}  // namespace

// ---- controller ----

Animator::~Animator()
{
    // Normally OnDisable has taken it out; a Ref to a destroyed object resolves null anyway.
}

// Resets parameters, layers, bindings and pending events to the new controller's defaults; a null
// controller leaves them empty. No pose is written here, so the first one comes with the next
// Step, Play or cross-fade.
void Animator::SetController(std::shared_ptr<AnimatorController> controller)
{
    mController = std::move(controller);
    // Version numbers carry on from the old layers. If a handler swaps the controller while
    // FireEvents is sending, the remaining events of a layer that exists in both no longer match
    // and are dropped.
    std::vector<uint32_t> versions;
    for (const LayerRun& l : mLayers) versions.push_back(l.version);
    mLayers.clear();
    mParams.clear();
    mBound.clear();
    mSlots.clear();
    mPending.clear();
    if (!mController) return;
    for (const Ctrl::Parameter& p : mController->parameters()) {
        Param v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == Ctrl::ParameterType::Trigger ? false : p.defaultBool;
        mParams.push_back(v);
    }
    const auto& layers = mController->layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        LayerRun l;
        // A layer without states runs state -1, for which StateOf gives nullptr, so it neither
        // advances nor poses anything.
        l.current.state = layers[i].states.empty() ? -1 : layers[i].defaultState;
        l.weight = i == 0 ? 1.0f : layers[i].weight;
        l.version = (i < versions.size() ? versions[i] : 0) + 1;
        mLayers.push_back(l);
    }
}

std::vector<std::shared_ptr<AnimationClip>> Animator::animationClips() const
{
    return mController ? mController->animationClips() : std::vector<std::shared_ptr<AnimationClip>>{};
}

// Gives nullptr for a missing controller, a bad layer or a run without a state, so callers can use
// this one check in place of their own range tests.
const Ctrl::State* Animator::StateOf(int layer, const Run& r) const
{
    if (!mController || layer < 0 || layer >= static_cast<int>(mLayers.size()) || r.state < 0) return nullptr;
    const auto& states = mController->layers()[static_cast<size_t>(layer)].states;
    return r.state < static_cast<int>(states.size()) ? &states[static_cast<size_t>(r.state)] : nullptr;
}

// A state without a clip counts as one second long, so its normalised time equals its time in
// seconds.
float Animator::LengthOf(const Ctrl::State& s)
{
    return s.clip ? std::max(s.clip->length(), kMinLength) : 1.0f;
}

// Share of the pose that belongs to the next run: 0 when no fade is going on, then rising to 1. A
// fade of 0.4 seconds that has run for 0.1 gives 0.25.
float Animator::FadeOf(const LayerRun& l) const
{
    if (!l.fading) return 0.0f;
    return l.fadeDuration > 0.0f ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 1.0f;
}

// layer is both input and output. A value of 0 or more restricts the search to that layer; a
// negative one searches from layer 0 up, and the first layer with a state of that name is written
// back.
bool Animator::FindState(std::string_view name, int& layer, int& state) const
{
    if (!mController) return false;
    const auto& layers = mController->layers();
    if (layer >= 0) {
        if (layer >= static_cast<int>(layers.size())) return false;
        state = layers[static_cast<size_t>(layer)].FindState(name);
        return state >= 0;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        state = layers[i].FindState(name);
        if (state >= 0) {
            layer = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// ---- playing ----

void Animator::Play(std::string_view stateName, int layer, float normalizedTime)
{
    int state = -1;
    if (!FindState(stateName, layer, state)) {
        Debug::LogWarning("Animator: no state \"" + std::string(stateName) + "\"", gameObject());
        return;
    }
    LayerRun& l = mLayers[static_cast<size_t>(layer)];
    // Without an explicit time, playing the state that is already current lets it run on instead
    // of restarting. A fade in progress is still ended below.
    const bool keepTime = normalizedTime == kUnset && l.current.state == state;
    if (!keepTime) {
        const Ctrl::State& s = mController->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
        float t = normalizedTime == kUnset ? 0.0f : std::max(0.0f, normalizedTime) * LengthOf(s);
        // prevTime equals time at the start, so no stretch has been passed yet; the fresh flag
        // makes events exactly at the start time count in the first step.
        l.current = Run{state, t, t, true};
    }
    l.fading = false;
    // A new version makes FireEvents discard events still waiting from what this layer played
    // before.
    ++l.version;
    ApplyPose();
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTime)
{
    int state = -1;
    int li = layer;
    if (!FindState(stateName, li, state)) {
        Debug::LogWarning("Animator: no state \"" + std::string(stateName) + "\"", gameObject());
        return;
    }
    // The duration is a fraction of the current state's length: 0.25 out of a 2 second state fades
    // for 0.5 seconds. Without a current state it is taken as seconds. The layer found here is
    // passed on, so the second lookup stays in it.
    const Ctrl::State* cur = StateOf(li, mLayers[static_cast<size_t>(li)].current);
    float seconds = std::max(0.0f, normalizedDuration) * (cur ? LengthOf(*cur) : 1.0f);
    CrossFadeInFixedTime(stateName, seconds, li, normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTime)
{
    int state = -1;
    if (!FindState(stateName, layer, state)) {
        Debug::LogWarning("Animator: no state \"" + std::string(stateName) + "\"", gameObject());
        return;
    }
    if (seconds <= 0.0f) {
        // Passing 0 rather than kUnset makes the state restart even if it is already current, as a
        // real fade would.
        Play(stateName, layer, normalizedTime == kUnset ? 0.0f : normalizedTime);
        return;
    }
    LayerRun& l = mLayers[static_cast<size_t>(layer)];
    // A fade interrupted by another keeps the heavier side as the pose it fades out of.
    if (l.fading && FadeOf(l) >= 0.5f) l.current = l.next;
    const Ctrl::State& s = mController->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    float t = normalizedTime == kUnset ? 0.0f : std::max(0.0f, normalizedTime) * LengthOf(s);
    // The current run stays in place and keeps advancing in Step until the fade is over; only then
    // does next replace it.
    l.next = Run{state, t, t, true};
    l.fading = true;
    l.fadeDuration = seconds;
    l.fadeElapsed = 0.0f;
    ++l.version;
    ApplyPose();
}

// Both lists go together because bound curves refer to slots by index. The next ApplyPose looks up
// paths and targets again, which is needed after the object tree has changed, since bindings are
// otherwise kept.
void Animator::Rebind()
{
    mBound.clear();
    mSlots.clear();
}

void Animator::Step(float deltaSeconds)
{
    if (!mController || mLayers.empty()) return;
    // The animator's speed scales state time and fade time alike, while a state's own speed
    // affects only its run. At speed 2 a fade of 1 second is over after 0.5 seconds.
    const float d = std::max(0.0f, deltaSeconds) * mSpeed;
    for (size_t li = 0; li < mLayers.size(); ++li) {
        const int layer = static_cast<int>(li);
        LayerRun& l = mLayers[li];
        // Read before the flag is cleared below, because the exit time test needs to know whether
        // the run began at exactly prevTime.
        const bool wasFresh = l.current.fresh;
        if (const Ctrl::State* s = StateOf(layer, l.current)) {
            l.current.prevTime = l.current.time;
            l.current.time += d * s->speed;
            // Events are collected before transitions are looked at, so a state that is left in
            // this step still sends the events it reached. StartTransition does not raise the
            // version, which would drop them.
            CollectEvents(layer, l.current);
        }
        l.current.fresh = false;
        if (l.fading) {
            if (const Ctrl::State* s = StateOf(layer, l.next)) {
                l.next.prevTime = l.next.time;
                l.next.time += d * s->speed;
                CollectEvents(layer, l.next);
            }
            l.next.fresh = false;
            l.fadeElapsed += d;
            if (l.fadeElapsed >= l.fadeDuration) {
                l.current = l.next;
                l.fading = false;
            }
        }
        // Transitions are considered only outside a fade. One that ends in this step allows a new
        // transition at once.
        if (!l.fading) EvaluateTransitions(layer, wasFresh);
    }
    // False means that a setter destroyed this animator, so no member may be used after it.
    if (!ApplyPose()) return;
    FireEvents();
}

// ---- transitions ----

int Animator::ParamIndex(std::string_view name, Ctrl::ParameterType a, Ctrl::ParameterType b) const
{
    if (!mController) return -1;
    int i = mController->FindParameter(name);
    if (i < 0 || i >= static_cast<int>(mParams.size())) return -1;
    auto t = mParams[static_cast<size_t>(i)].type;
    return t == a || t == b ? i : -1;
}

bool Animator::ConditionHolds(const Ctrl::Condition& c) const
{
    // A condition without a valid parameter never holds. StartTransition depends on this, as it
    // uses the same index without a check.
    if (c.parameter < 0 || c.parameter >= static_cast<int>(mParams.size())) return false;
    const Param& p = mParams[static_cast<size_t>(c.parameter)];
    const bool isInt = p.type == Ctrl::ParameterType::Int;
    const bool isFloat = p.type == Ctrl::ParameterType::Float;
    const bool truth = isInt ? p.i != 0 : (isFloat ? p.f != 0.0f : p.b);
    // Lets the comparing modes work on every type: a bool or trigger counts as 1 or 0.
    const float number = isInt ? static_cast<float>(p.i) : (isFloat ? p.f : (p.b ? 1.0f : 0.0f));
    switch (c.mode) {
    case Ctrl::ConditionMode::If: return truth;
    case Ctrl::ConditionMode::IfNot: return !truth;
    case Ctrl::ConditionMode::Greater: return number > c.threshold;
    case Ctrl::ConditionMode::Less: return number < c.threshold;
    case Ctrl::ConditionMode::Equals:
        // Ints are compared with the rounded threshold, so 2.6 matches 3; floats must match
        // exactly.
        return isInt ? p.i == static_cast<int>(std::lround(c.threshold)) : number == c.threshold;
    case Ctrl::ConditionMode::NotEqual:
        return isInt ? p.i != static_cast<int>(std::lround(c.threshold)) : number != c.threshold;
    }
    return false;
}

bool Animator::TransitionReady(const Ctrl::Transition& t, int layer, bool wasFresh) const
{
    if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every step
    for (const Ctrl::Condition& c : t.conditions)
        if (!ConditionHolds(c)) return false;
    if (!t.hasExitTime) return true;
    // The current run is the source state here (no fade in progress).
    const LayerRun& l = mLayers[static_cast<size_t>(layer)];
    // Both ends of the step are measured in passes of the state, so 2.5 means halfway through the
    // third pass of a looping one.
    const Ctrl::State* s = StateOf(layer, l.current);
    if (!s) return false;
    const float len = LengthOf(*s);
    const float cur = l.current.time / len;
    float lo = l.current.prevTime / len;
    // The test below leaves out the start of the stretch, so that an exit time is not met twice. A
    // run that has just begun moves its start down by the smallest float step, so beginning
    // exactly on the exit time counts.
    if (wasFresh) lo = std::nextafter(lo, -std::numeric_limits<float>::infinity());
    // From 1 up the exit time is a minimum: once reached it stays satisfied, and the transition
    // can wait for its conditions.
    if (t.exitTime >= 1.0f) return cur >= t.exitTime;
    // Below 1 the exit time comes round once per pass.
    float k = std::max(0.0f, std::floor(lo - t.exitTime) + 1.0f);
    // k is the first pass whose exit point lies after lo. With exit time 0.75, a step from 0.5 to
    // 0.8 gives k = 0 and is ready; one from 1.2 to 1.3 gives k = 1, and 1.75 is not reached yet.
    return k + t.exitTime <= cur;
}

void Animator::StartTransition(int layer, const Ctrl::Transition& t)
{
    // Starting the transition uses up its triggers. Triggers that only other transitions ask for
    // stay set.
    for (const Ctrl::Condition& c : t.conditions) {
        Param& p = mParams[static_cast<size_t>(c.parameter)];
        if (p.type == Ctrl::ParameterType::Trigger) p.b = false;
    }
    LayerRun& l = mLayers[static_cast<size_t>(layer)];
    const auto& states = mController->layers()[static_cast<size_t>(layer)].states;
    const Ctrl::State& dst = states[static_cast<size_t>(t.destination)];
    const Ctrl::State* src = StateOf(layer, l.current);
    // Unless fixed, the duration is a fraction of the source state's length, while offset is a
    // fraction of the destination's. Leaving a 2 second state with duration 0.25 fades for 0.5
    // seconds.
    float seconds = t.fixedDuration ? t.duration : t.duration * (src ? LengthOf(*src) : 1.0f);
    float start = std::max(0.0f, t.offset) * LengthOf(dst);
    Run r{t.destination, start, start, true};
    if (seconds <= 0.0f) {
        l.current = r;
        l.fading = false;
    } else {
        l.next = r;
        l.fading = true;
        l.fadeDuration = seconds;
        l.fadeElapsed = 0.0f;
    }
}

// Starts at most one transition per call. Any-state transitions come before those of the current
// state, and within each list the first ready one wins, so the order in the controller is their
// priority.
void Animator::EvaluateTransitions(int layer, bool wasFresh)
{
    const Ctrl::Layer& def = mController->layers()[static_cast<size_t>(layer)];
    LayerRun& l = mLayers[static_cast<size_t>(layer)];
    for (const Ctrl::Transition& t : def.anyStateTransitions) {
        // Otherwise a condition that stays true would restart the destination again and again.
        if (t.destination == l.current.state && !t.canTransitionToSelf) continue;
        if (TransitionReady(t, layer, wasFresh)) {
            StartTransition(layer, t);
            return;
        }
    }
    const Ctrl::State* s = StateOf(layer, l.current);
    if (!s) return;
    for (const Ctrl::Transition& t : s->transitions) {
        if (TransitionReady(t, layer, wasFresh)) {
            StartTransition(layer, t);
            return;
        }
    }
}

// ---- events ----

void Animator::CollectEvents(int layer, const Run& r)
{
    const Ctrl::State* s = StateOf(layer, r);
    if (!s || !s->clip || s->clip->events().empty()) return;
    const float a = r.prevTime, b = r.time;
    if (b < a || (b == a && !r.fresh)) return;
    // Stored with each event so that FireEvents can tell whether the layer has since been told to
    // play something else.
    const uint32_t version = mLayers[static_cast<size_t>(layer)].version;
    auto passed = [&](float t) { return (t > a || (r.fresh && t >= a)) && t <= b; };
    const auto& events = s->clip->events();
    if (!s->loop) {
        for (const auto& e : events)
            if (passed(e.time)) mPending.push_back(PendingEvent{layer, version, &e});
        return;
    }
    const float len = LengthOf(*s);
    int first = static_cast<int>(std::floor(a / len));
    const int last = static_cast<int>(std::floor(b / len));
    // Only the latest passes are kept after a long step: if last is 40, the loop starts at 25 at
    // the earliest.
    first = std::max(first, last - kMaxPassesPerStep + 1);
    for (int pass = first; pass <= last; ++pass) {
        for (const auto& e : events) {
            // Run time keeps growing over passes, so event times are moved into each pass. With
            // length 2, a step from 1.9 to 2.6 covers passes 0 and 1, and an event at 0.5 is met
            // at 2.5. An event beyond the length is placed at the end of the pass.
            float t = static_cast<float>(pass) * len + std::min(e.time, len);
            if (passed(t)) mPending.push_back(PendingEvent{layer, version, &e});
        }
    }
}

void Animator::FireEvents()
{
    if (mPending.empty()) return;
    // A handler may destroy this animator; the Ref then turns null, and the checks below return
    // before a member is used.
    Ref<Animator> self(this);
    // Handlers may change the controller; keep the clips (and their events) alive meanwhile.
    std::shared_ptr<AnimatorController> keep = mController;
    std::vector<PendingEvent> firing;
    // Works on a local list because a handler may call SetController, which clears mPending during
    // the loop.
    firing.swap(mPending);
    for (const PendingEvent& pe : firing) {
        if (!self) return;
        // An earlier handler may have called Play, CrossFade or SetController; events of the layer
        // it changed are out of date and skipped, while other layers go on.
        if (pe.layer >= static_cast<int>(mLayers.size()) || mLayers[static_cast<size_t>(pe.layer)].version != pe.version)
            continue;
        GameObject* go = gameObject();
        // Once a handler has deactivated the object, the rest of the events are dropped, not kept
        // for later.
        if (!go || !go->activeInHierarchy()) break;
        go->SendMessage(pe.event->function, pe.event->args);
    }
    if (!self) return;
    firing.clear();
    if (mPending.empty()) mPending.swap(firing);  // keep the capacity
}

// ---- pose ----

int Animator::SlotFor(Object* target, const AnimProperty* prop, int component)
{
    for (size_t i = 0; i < mSlots.size(); ++i) {
        const Slot& s = mSlots[i];
        if (s.prop == prop && s.component == component && s.target.Get() == target) return static_cast<int>(i);
    }
    Slot s;
    s.target = Ref<Object>(target);
    s.prop = prop;
    s.component = component;
    mSlots.push_back(std::move(s));
    return static_cast<int>(mSlots.size() - 1);
}

// Looks up a clip's targets once and keeps the result under the clip's address. The returned
// reference holds only until another clip is bound, since mBound may move.
Animator::BoundClip& Animator::Bind(const AnimationClip& clip)
{
    for (BoundClip& b : mBound)
        if (b.clip == &clip) return b;
    BoundClip b;
    b.clip = &clip;
    for (const AnimationClip::Curve& c : clip.curves()) {
        BoundCurve bc;
        bc.curve = &c;
        // Find gives nullptr for the object itself, so the empty path is handled here.
        Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
        int component = -1;
        // Sets component when the property names a single number, such as "localPosition.x"; it
        // stays negative for a whole property.
        const AnimProperty* prop = AnimProperties::Resolve(c.typeName, c.property, component);
        bool fits = t && prop && c.isAssetCurve() == (prop->kind == AnimValueKind::Asset);
        // A single component needs a one-number curve, and a whole property needs as many numbers
        // as it has. Curves that do not fit are given no slot, and ApplyPose passes over those
        // with a negative one.
        if (fits && !c.isAssetCurve())
            fits = component >= 0 ? c.curve.dimensions() == 1 : c.curve.dimensions() == prop->dimensions;
        Object* target = fits ? prop->find(*t->gameObject()) : nullptr;
        if (target) {
            bc.slot = SlotFor(target, prop, component);
            // Kept in the order of assetKeys, so that a key's index also finds its loaded asset.
            for (const auto& key : c.assetKeys) bc.assets.push_back(Resources::Load(key.second, prop->assetType));
        }
        b.curves.push_back(std::move(bc));
    }
    mBound.push_back(std::move(b));
    return mBound.back();
}

// For each layer, the weighted values of the current and next runs are summed in slots, then mixed
// into what the targets hold. Returns false if a setter destroyed this animator.
bool Animator::ApplyPose()
{
    if (!mController) return true;
    Ref<Animator> self(this);
    for (size_t li = 0; li < mLayers.size(); ++li) {
        const int layer = static_cast<int>(li);
        const float layerWeight = li == 0 ? 1.0f : std::clamp(mLayers[li].weight, 0.0f, 1.0f);
        if (layerWeight <= 0.0f) continue;
        // Each layer gets its own pass number. A slot with an older number is cleared when first
        // touched, which saves resetting all slots for each layer.
        ++mPass;
        mTouched.clear();
        const LayerRun& l = mLayers[li];
        const float fade = FadeOf(l);
        const Run* runs[2] = {&l.current, l.fading ? &l.next : nullptr};
        const float weights[2] = {1.0f - fade, fade};
        for (int k = 0; k < 2; ++k) {
            if (!runs[k] || weights[k] <= 0.0f) continue;
            const Ctrl::State* s = StateOf(layer, *runs[k]);
            if (!s || !s->clip) continue;
            const float len = LengthOf(*s);
            // Only the sampling time is wrapped or held at the end; the run's own time goes on. At
            // time 5 a 2 second clip is sampled at 1 when looping and at 2 otherwise.
            const float t =
                s->loop ? std::fmod(std::max(0.0f, runs[k]->time), len) : std::clamp(runs[k]->time, 0.0f, s->clip->length());
            const float w = weights[k];
            BoundClip& bound = Bind(*s->clip);
            for (BoundCurve& bc : bound.curves) {
                if (bc.slot < 0) continue;
                Slot& slot = mSlots[static_cast<size_t>(bc.slot)];
                if (slot.pass != mPass) {
                    slot.pass = mPass;
                    std::fill(std::begin(slot.acc), std::end(slot.acc), 0.0f);
                    slot.weight = slot.bestWeight = 0.0f;
                    slot.bestAsset = nullptr;
                    mTouched.push_back(bc.slot);
                }
                const AnimationClip::Curve& c = *bc.curve;
                if (c.isAssetCurve()) {
                    // Takes the last key not later than t; before the first key, index 0 holds.
                    size_t idx = 0;
                    for (size_t i = 0; i < c.assetKeys.size(); ++i)
                        if (c.assetKeys[i].first <= t) idx = i;
                    // Assets cannot be mixed, so the heavier run decides. At an even split the
                    // current run wins, because it comes first and the comparison is strict. Bools
                    // below follow the same rule.
                    if (w > slot.bestWeight && idx < bc.assets.size()) {
                        slot.bestWeight = w;
                        slot.bestAsset = &bc.assets[idx];
                    }
                    continue;
                }
                float v[4] = {0, 0, 0, 0};
                c.curve.Evaluate(t, v);
                if (slot.prop->kind == AnimValueKind::Bool) {
                    if (w > slot.bestWeight) {
                        slot.bestWeight = w;
                        slot.boolValue = v[0];
                    }
                    continue;
                }
                if (slot.component >= 0) {
                    slot.acc[slot.component] += w * v[0];
                } else {
                    // Quaternions q and -q are the same turn: blend on the same side.
                    if (slot.prop->kind == AnimValueKind::Quaternion && slot.weight > 0.0f &&
                        v[0] * slot.acc[0] + v[1] * slot.acc[1] + v[2] * slot.acc[2] + v[3] * slot.acc[3] < 0.0f)
                        for (float& x : v) x = -x;
                    for (int d = 0; d < slot.prop->dimensions; ++d) slot.acc[d] += w * v[d];
                }
                // Stays below 1 when only one side of a fade animates the property; the missing
                // share is filled from the target's own value below.
                slot.weight += w;
            }
        }
        // Write this layer's result over what lies beneath (the next layer reads it back).
        for (size_t ti = 0; ti < mTouched.size(); ++ti) {
            Slot& slot = mSlots[static_cast<size_t>(mTouched[ti])];
            Object* target = slot.target.Get();
            if (!target) continue;
            const AnimProperty& p = *slot.prop;
            if (p.kind == AnimValueKind::Asset) {
                // Compared with what this slot last set, not with what the target holds, so an
                // asset assigned by other code stays until the animated one changes.
                if (slot.bestAsset && *slot.bestAsset != slot.lastAsset) {
                    slot.lastAsset = *slot.bestAsset;
                    if (p.setAsset) p.setAsset(target, slot.lastAsset);
                }
            } else if (p.kind == AnimValueKind::Bool) {
                float cur[4] = {0, 0, 0, 0};
                p.get(target, cur);
                // Calls the setter only on a real change, since switching a bool such as
                // activation can run other code. Layer weight plays no part: a layer above 0 sets
                // bools and assets in full.
                if ((cur[0] > 0.5f) != (slot.boolValue > 0.5f)) p.set(target, &slot.boolValue);
            } else {
                float base[4] = {0, 0, 0, 0};
                p.get(target, base);
                float out[4] = {base[0], base[1], base[2], base[3]};
                // Example: a fade at 0.25 where only the next state animates a number to 8 and the
                // target holds 4. acc is 2, rest is 0.75, so blended is 2 + 3 = 5; a layer weight
                // of 0.5 then gives 4.5.
                const float rest = std::max(0.0f, 1.0f - slot.weight);
                float from[4] = {base[0], base[1], base[2], base[3]};
                if (p.kind == AnimValueKind::Quaternion && slot.component < 0 &&
                    base[0] * slot.acc[0] + base[1] * slot.acc[1] + base[2] * slot.acc[2] + base[3] * slot.acc[3] < 0.0f)
                    for (float& x : from) x = -x;
                // A component curve changes just its own number; the others in out keep the value
                // read from the target.
                const int d0 = slot.component >= 0 ? slot.component : 0;
                const int d1 = slot.component >= 0 ? slot.component + 1 : p.dimensions;
                for (int d = d0; d < d1; ++d) {
                    float blended = slot.acc[d] + rest * from[d];
                    out[d] = from[d] + (blended - from[d]) * layerWeight;
                }
                // Weighted sums of quaternions are not of unit length. A nearly zero sum has no
                // usable direction, so the target keeps its rotation.
                if (p.kind == AnimValueKind::Quaternion) {
                    float n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
                    if (n <= 1e-6f) continue;
                    for (float& x : out) x /= n;
                }
                // Unchanged values are not written, so a pose at rest causes no setter calls.
                if (!std::equal(out, out + p.dimensions, base)) p.set(target, out);
            }
            // Setters may run any code (activation): stop if this animator went away.
            if (!self) return false;
        }
    }
    return true;
}

// ---- parameters ----

void Animator::SetBool(std::string_view name, bool value)
{
    int i = ParamIndex(name, Ctrl::ParameterType::Bool, Ctrl::ParameterType::Bool);
    if (i >= 0) mParams[static_cast<size_t>(i)].b = value;
}
// Also reads triggers, which SetBool leaves alone.
bool Animator::GetBool(std::string_view name) const
{
    int i = ParamIndex(name, Ctrl::ParameterType::Bool, Ctrl::ParameterType::Trigger);
    return i >= 0 && mParams[static_cast<size_t>(i)].b;
}
void Animator::SetInteger(std::string_view name, int value)
{
    int i = ParamIndex(name, Ctrl::ParameterType::Int, Ctrl::ParameterType::Int);
    if (i >= 0) mParams[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const
{
    int i = ParamIndex(name, Ctrl::ParameterType::Int, Ctrl::ParameterType::Int);
    return i >= 0 ? mParams[static_cast<size_t>(i)].i : 0;
}
void Animator::SetFloat(std::string_view name, float value)
{
    int i = ParamIndex(name, Ctrl::ParameterType::Float, Ctrl::ParameterType::Float);
    if (i >= 0) mParams[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const
{
    int i = ParamIndex(name, Ctrl::ParameterType::Float, Ctrl::ParameterType::Float);
    return i >= 0 ? mParams[static_cast<size_t>(i)].f : 0.0f;
}
// Stays set until a transition that has it as a condition starts, ResetTrigger clears it or the
// controller is set again.
void Animator::SetTrigger(std::string_view name)
{
    int i = ParamIndex(name, Ctrl::ParameterType::Trigger, Ctrl::ParameterType::Trigger);
    if (i >= 0) mParams[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name)
{
    int i = ParamIndex(name, Ctrl::ParameterType::Trigger, Ctrl::ParameterType::Trigger);
    if (i >= 0) mParams[static_cast<size_t>(i)].b = false;
}
bool Animator::HasParameter(std::string_view name) const
{
    return mController && mController->FindParameter(name) >= 0;
}

void Animator::SetSpeed(float speed)
{
    // Negative speeds become 0, which pauses the animator.
    mSpeed = std::max(0.0f, speed);
}

// ---- layers and queries ----

int Animator::GetLayerIndex(std::string_view name) const
{
    if (!mController) return -1;
    const auto& layers = mController->layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(mLayers.size())) return 0.0f;
    return layer == 0 ? 1.0f : mLayers[static_cast<size_t>(layer)].weight;
}

// Layer 0 is ignored because it is applied at full weight. The new weight shows with the next
// pose; nothing is written here.
void Animator::SetLayerWeight(int layer, float weight)
{
    if (layer <= 0 || layer >= static_cast<int>(mLayers.size())) return;
    mLayers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Without a valid state the info keeps its default values. normalizedTime is not wrapped: 5
// seconds into a 2 second state gives 2.5, also when the state does not loop.
AnimatorStateInfo Animator::MakeInfo(int layer, const Run& r) const
{
    AnimatorStateInfo info;
    const Ctrl::State* s = StateOf(layer, r);
    if (!s) return info;
    info.layer = layer;
    info.stateIndex = r.state;
    info.name = s->name;
    info.layerName = mController->layers()[static_cast<size_t>(layer)].name;
    info.length = LengthOf(*s);
    info.normalizedTime = r.time / info.length;
    info.speed = s->speed;
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(mLayers.size())) return {};
    return MakeInfo(layer, mLayers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    if (!IsInTransition(layer)) return {};
    return MakeInfo(layer, mLayers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const
{
    return layer >= 0 && layer < static_cast<int>(mLayers.size()) && mLayers[static_cast<size_t>(layer)].fading;
}

void Animator::ClipInfos(int layer, const Run& r, float weight, std::vector<AnimatorClipInfo>& out) const
{
    out.clear();
    const Ctrl::State* s = StateOf(layer, r);
    if (s && s->clip) out.push_back(AnimatorClipInfo{s->clip, weight});
}

void Animator::GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const
{
    out.clear();
    if (layer < 0 || layer >= static_cast<int>(mLayers.size())) return;
    const LayerRun& l = mLayers[static_cast<size_t>(layer)];
    // The current and next weights add up to 1 during a fade; outside one the current clip has it
    // all.
    ClipInfos(layer, l.current, 1.0f - FadeOf(l), out);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const
{
    std::vector<AnimatorClipInfo> out;
    GetCurrentAnimatorClipInfo(layer, out);
    return out;
}

void Animator::GetNextAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const
{
    out.clear();
    if (!IsInTransition(layer)) return;
    const LayerRun& l = mLayers[static_cast<size_t>(layer)];
    ClipInfos(layer, l.next, FadeOf(l), out);
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const
{
    std::vector<AnimatorClipInfo> out;
    GetNextAnimatorClipInfo(layer, out);
    return out;
}

// ---- the frame ----

void Animator::OnEnable()
{
    TickState& ts = Ticks();
    // An index of 0 or more means the animator is already listed; a second entry would step it
    // twice per tick.
    if (mTickIndex >= 0) return;
    mTickIndex = static_cast<int>(ts.running.size());
    ts.running.emplace_back(this);
}

void Animator::OnDisable()
{
    TickState& ts = Ticks();
    if (mTickIndex < 0) return;
    size_t i = static_cast<size_t>(mTickIndex);
    mTickIndex = -1;
    if (i >= ts.running.size()) return;
    // The last entry fills the gap and has its index corrected, so removal needs no search. This
    // can change the order in which animators are stepped.
    ts.running[i] = ts.running.back();
    ts.running.pop_back();
    if (i < ts.running.size())
        if (Animator* moved = ts.running[i].Get()) moved->mTickIndex = static_cast<int>(i);
}

void Animator::InstallTick()
{
    TickState& ts = Ticks();
    // Removing the earlier callback first keeps a repeated call from ticking the animators twice
    // per frame.
    if (ts.callbackId >= 0) Runtime::RemovePhaseCallback(ts.callbackId);
    ts.callbackId = Runtime::AddPhaseCallback(
        Phase::LateTick, [] { TickAll(); }, 0);
}

void Animator::TickAll()
{
    TickState& ts = Ticks();
    // Drop entries of animators destroyed without OnDisable (a runtime reset), then renumber.
    bool stale = false;
    for (const Ref<Animator>& r : ts.running) stale = stale || !r;
    if (stale) {
        ts.running.erase(std::remove_if(ts.running.begin(), ts.running.end(), [](const Ref<Animator>& r) { return !r; }),
                         ts.running.end());
        for (size_t i = 0; i < ts.running.size(); ++i) ts.running[i]->mTickIndex = static_cast<int>(i);
    }
    std::vector<Ref<Animator>> snapshot;
    // Steps can enable or disable animators and so alter running; the loop walks a copy instead.
    // Taking the spare buffer out of the shared state also keeps a nested call from overwriting
    // it.
    snapshot.swap(ts.snapshot);
    snapshot.assign(ts.running.begin(), ts.running.end());
    const float game = Time::deltaTime();
    const float real = Time::unscaledDeltaTime();
    for (const Ref<Animator>& r : snapshot) {
        Animator* a = r.Get();
        // Skips animators that an earlier one destroyed or disabled in this tick. Those enabled
        // during the tick are not in the copy and start with the next one.
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Step(a->mUpdateMode == AnimatorUpdateMode::UnscaledTime ? real : game);
    }
    snapshot.clear();
    if (ts.snapshot.empty()) ts.snapshot.swap(snapshot);
}

size_t Animator::runningCount()
{
    size_t n = 0;
    for (const Ref<Animator>& r : Ticks().running)
        if (r && r->isActiveAndEnabled()) ++n;
    return n;
}

}  // namespace engine
