#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimProperties.h"
#include "engine/anim/AnimatorClipInfo.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Behaviour.h"

namespace engine {

/// Which clock drives an animator.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// Plays an AnimatorController on its object tree: per layer a current state (and, during a
/// cross-fade, the next one), parameters that drive transitions, clip curves written to the
/// bound properties (AnimProperties) and clip events sent as messages to the object's components.
///
/// Animators advance in the animators/tweens phase of the frame (Phase::LateTick) while active
/// and enabled; disabling freezes them where they are. One step: advance the states' times,
/// finish fades, take at most one transition per layer, write the pose, then send the events
/// passed in this step, each once, however long the step (a looping state sends an event once
/// per pass crossed). An event handler that calls Play or CrossFade drops the remaining events of
/// that layer for the step.
class Animator : public Behaviour {
public:
    /// "No time given" for Play and CrossFade.
    static constexpr float kUnset = -std::numeric_limits<float>::infinity();

    Animator() = default;
    ~Animator() override;

    // Controller.
    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return mController; }
    /// Sets the controller and resets every layer to its default state and every parameter to
    /// its default (nothing is written until the next step or Play).
    void SetController(std::shared_ptr<AnimatorController> controller);
    /// The clips of the controller's states.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

    // Playing.
    /// Jumps to a state (layer -1: the first layer that has it) and writes the pose at once.
    /// Without normalizedTime a state that is already current keeps its time, another starts at 0.
    /// Unknown states are ignored with a warning.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kUnset);
    /// Cross-fades to a state over normalizedDuration of the current state's length.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTime = kUnset);
    /// Cross-fades over seconds.
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedTime = kUnset);
    /// Advances by deltaSeconds (before the speed factor) and writes the pose; the frame does this.
    void Step(float deltaSeconds);
    /// Forgets the bound properties (after the object tree changed); they bind again when needed.
    void Rebind();

    // Parameters. Unknown names and other parameter types are ignored (getters give 0/false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Speed and clock.
    float speed() const { return mSpeed; }
    /// Multiplies every state's speed; 0 freezes (negative is taken as 0).
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return mUpdateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { mUpdateMode = mode; }

    // Layers.
    int layerCount() const { return static_cast<int>(mLayers.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    /// Weight of a layer after the first (the first always weighs 1).
    void SetLayerWeight(int layer, float weight);

    // Queries.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination of the cross-fade in progress; invalid when none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// The clips of the current state with their weights (1 minus the fade during a cross-fade).
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    /// The same into a caller's list (cleared first), without allocating once it has capacity.
    void GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const;
    /// The clips of the cross-fade's destination with their weights (the fade).
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;
    void GetNextAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const;

    // The frame.
    /// Hooks every animator into the frame (Phase::LateTick, before the tweens); replaces an
    /// earlier hook.
    static void InstallTick();
    /// Steps every active and enabled animator by its clock's delta of this frame.
    static void TickAll();
    /// Animators active and enabled right now.
    static size_t runningCount();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Run {
        int state = -1;
        float time = 0.0f;  // seconds in the state (times its speed), not wrapped
        float prevTime = 0.0f;
        bool fresh = true;  // entered since the last step: its start time still counts for events
    };
    struct LayerRun {
        Run current;
        Run next;
        bool fading = false;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        float weight = 1.0f;
        uint32_t version = 0;  // bumped by Play, CrossFade and SetController
    };
    struct Param {
        AnimatorController::ParameterType type = AnimatorController::ParameterType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Slot {
        Ref<Object> target;
        const AnimProperty* prop = nullptr;
        int component = -1;
        uint32_t pass = 0;
        float acc[4] = {0, 0, 0, 0};
        float weight = 0.0f;
        float bestWeight = 0.0f;
        float boolValue = 0.0f;
        const std::shared_ptr<Asset>* bestAsset = nullptr;
        std::shared_ptr<Asset> lastAsset;
    };
    struct BoundCurve {
        int slot = -1;
        const AnimationClip::Curve* curve = nullptr;
        std::vector<std::shared_ptr<Asset>> assets;  // per asset key
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        std::vector<BoundCurve> curves;
    };
    struct PendingEvent {
        int layer = 0;
        uint32_t version = 0;
        const AnimationClip::Event* event = nullptr;
    };

    const AnimatorController::State* StateOf(int layer, const Run& r) const;
    static float LengthOf(const AnimatorController::State& s);
    float FadeOf(const LayerRun& l) const;
    bool FindState(std::string_view name, int& layer, int& state) const;
    AnimatorStateInfo MakeInfo(int layer, const Run& r) const;
    void ClipInfos(int layer, const Run& r, float weight, std::vector<AnimatorClipInfo>& out) const;
    int ParamIndex(std::string_view name, AnimatorController::ParameterType a, AnimatorController::ParameterType b) const;
    bool ConditionHolds(const AnimatorController::Condition& c) const;
    bool TransitionReady(const AnimatorController::Transition& t, int layer, bool wasFresh) const;
    void StartTransition(int layer, const AnimatorController::Transition& t);
    void EvaluateTransitions(int layer, bool wasFresh);
    void CollectEvents(int layer, const Run& r);
    void FireEvents();
    BoundClip& Bind(const AnimationClip& clip);
    int SlotFor(Object* target, const AnimProperty* prop, int component);
    /// Writes the pose of every layer; false when this animator was destroyed meanwhile.
    bool ApplyPose();

    std::shared_ptr<AnimatorController> mController;
    std::vector<LayerRun> mLayers;
    std::vector<Param> mParams;
    std::vector<BoundClip> mBound;
    std::vector<Slot> mSlots;
    std::vector<int> mTouched;
    std::vector<PendingEvent> mPending;
    uint32_t mPass = 0;
    float mSpeed = 1.0f;
    AnimatorUpdateMode mUpdateMode = AnimatorUpdateMode::Normal;
    int mTickIndex = -1;
};

}  // namespace engine
