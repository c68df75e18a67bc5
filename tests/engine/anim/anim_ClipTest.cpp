/*
 * Checks the data side of animation without an animator: evaluating curves, parsing clips and
 * controllers from JSON text, and loading both by path. The parsing tests come in pairs, one that
 * reads a full example and checks its defaults, and one that feeds a table of malformed texts. A
 * failed parse must return null and also leave a message in the error string. The last test goes
 * through Resources, where a controller pulls in its clips by path.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimProbe.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimatorController.h"
#include "engine/resources/Resources.h"

using namespace engine;
using enginetest::ResetAnimWorld;

namespace {

// Each row samples the same three keys, (0, 0), (1, 4) and (2, 2), in one interpolation mode.
// Times outside the keys give the nearest end value: -1 gives 0 and 9 gives 2.
TEST(AnimationCurveTest, ConstantLinearAndSmoothBetweenKeys)
{
    struct Case {
        AnimationCurve::Interpolation interp;
        float time;
        float expected;
    };
    // Linear at 1.5 is halfway from 4 to 2, so 3. Constant changes only on the key itself, hence 0
    // at 0.99 and 4 at 1. Smooth at 0.25 is 4 * (3 * 0.0625 - 2 * 0.015625) = 0.625.
    const Case cases[] = {
        {AnimationCurve::Interpolation::Constant, -1.0f, 0.0f},
        {AnimationCurve::Interpolation::Constant, 0.99f, 0.0f},
        {AnimationCurve::Interpolation::Constant, 1.0f, 4.0f},
        {AnimationCurve::Interpolation::Linear, 0.25f, 1.0f},
        {AnimationCurve::Interpolation::Linear, 1.5f, 3.0f},
        {AnimationCurve::Interpolation::Linear, 9.0f, 2.0f},
        // Flat tangents at the ends: smoothstep between the first two keys.
        {AnimationCurve::Interpolation::Smooth, 0.5f, 2.0f},
        {AnimationCurve::Interpolation::Smooth, 0.25f, 0.625f},
        {AnimationCurve::Interpolation::Smooth, 0.0f, 0.0f},
        {AnimationCurve::Interpolation::Smooth, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        // Names the mode and time of the row in a failure message, since all rows share one EXPECT
        // line.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.interp) << " at " << c.time);
        AnimationCurve curve(1, c.interp);
        curve.AddKey(2.0f, 2.0f);  // out of order on purpose
        curve.AddKey(0.0f, 0.0f);
        curve.AddKey(1.0f, 4.0f);
        if (c.interp == AnimationCurve::Interpolation::Smooth) {
            // Make the middle key flat too so that both halves are plain smoothsteps.
            AnimationCurve::Keyframe k;
            k.time = 1.0f;
            k.value[0] = 4.0f;
            k.hasTangents = true;
            // Time 1 already has a key with the value 4. This one repeats the value, so what it
            // brings is the explicit tangents.
            curve.AddKey(k);
        }
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f);
    }
    AnimationCurve empty;
    float out[4] = {7, 7, 7, 7};
    // With no keys Evaluate reports false and must leave the output alone; the 7 put there
    // beforehand shows whether it was written.
    EXPECT_FALSE(empty.Evaluate(0.5f, out));
    EXPECT_EQ(out[0], 7.0f);
}

TEST(AnimationClipTest, ReadsCurvesEventsAndDefaults)
{
    std::string error;
    auto clip = AnimationClip::FromText(R"({
        "name": "gun_fire", "loop": true,
        "curves": [
          {"path": "Body/Slide", "property": "localPosition",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0, -1]}]},
          {"path": "Flash", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.1, "value": false}]},
          {"path": "Icon", "type": "Image", "property": "sprite", "keys": [{"time": 0.2, "asset": "UISprites/b"}]}
        ],
        "events": [{"time": 0.3, "function": "PlayShellRecoilSound"}, {"time": 0.05, "function": "Mark", "arg": "x"},
                   {"time": 0.5, "function": "Mark", "arg": 2}]
      })",
                                        error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "gun_fire");
    EXPECT_TRUE(clip->loop());
    // The text gives no length, so it comes from the content: the last key is at 0.4 and the last
    // event at 0.5, and the later one counts.
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);  // the last event
    ASSERT_EQ(clip->curves().size(), 3u);
    // The curve names no type. A transform property such as localPosition implies Transform, and
    // "active" implies GameObject.
    EXPECT_EQ(clip->curves()[0].typeName, "Transform");
    EXPECT_EQ(clip->curves()[0].curve.dimensions(), 3);
    EXPECT_EQ(clip->curves()[1].typeName, "GameObject");
    // An on/off value cannot be blended, so "active" becomes constant without the text asking for
    // it.
    EXPECT_EQ(clip->curves()[1].curve.interpolation(), AnimationCurve::Interpolation::Constant);
    EXPECT_TRUE(clip->curves()[2].isAssetCurve());
    ASSERT_EQ(clip->events().size(), 3u);
    // The text lists the events at 0.3, 0.05 and 0.5. After sorting, the one at 0.05 comes first
    // and the numeric argument is at index 2.
    EXPECT_EQ(clip->events()[0].function, "Mark");  // sorted by time
    EXPECT_EQ(ArgString(clip->events()[0].args, 0), "x");
    EXPECT_EQ(ArgInt(clip->events()[2].args, 0), 2);
}

TEST(AnimationClipTest, RejectsMalformedClips)
{
    // Each text has a single fault. Those without a remark are keys of different sizes, an unknown
    // interpolation, a value of five numbers, an event without a function, an object as argument,
    // a loop that is not a boolean and a negative length.
    const char* cases[] = {
        "not json",
        "[1, 2]",
        R"({"curves": [{"keys": [{"time": 0, "value": 1}]}]})",                 // no property
        R"({"curves": [{"property": "localScale", "keys": []}]})",              // no keys
        R"({"curves": [{"property": "localScale", "keys": [{"value": 1}]}]})",  // no time
        R"({"curves": [{"property": "localScale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 1, "value": 1}]}]})",
        R"({"curves": [{"property": "x", "interpolation": "wobbly", "keys": [{"time": 0, "value": 1}]}]})",
        R"({"curves": [{"property": "x", "keys": [{"time": 0, "value": [1, 2, 3, 4, 5]}]}]})",
        R"({"events": [{"time": 1}]})",
        R"({"events": [{"time": 1, "function": "F", "arg": {"a": 1}}]})",
        R"({"loop": "yes"})",
        R"({"length": -1})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Declared inside the loop so that a message left by one case cannot satisfy the check of
        // the next.
        std::string error;
        EXPECT_EQ(AnimationClip::FromText(text, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AnimatorControllerTest, ReadsParametersStatesAndTransitions)
{
    std::string error;
    auto ctrl = AnimatorController::FromText(R"({
        "parameters": [{"name": "reload", "type": "bool", "default": true}, {"name": "State", "type": "int", "default": -1},
                       {"name": "hit", "type": "trigger"}, {"name": "aim", "type": "float", "default": 0.5}],
        "layers": [{"name": "Base", "defaultState": "Idle",
          "states": [{"name": "Fire", "clip": {"length": 0.2}, "speed": 2},
                     {"name": "Idle", "clip": {"name": "idle_clip", "length": 1, "loop": true},
                      "transitions": [{"to": "Fire", "duration": 0.1, "conditions": [{"parameter": "State", "mode": "greater", "threshold": 0}]},
                                      {"to": "Fire", "exitTime": 0.5}]}],
          "anyState": [{"to": "Idle", "conditions": [{"parameter": "hit"}]}]}]
      })",
                                             error);
    ASSERT_NE(ctrl, nullptr) << error;
    ASSERT_EQ(ctrl->parameters().size(), 4u);
    EXPECT_TRUE(ctrl->parameters()[0].defaultBool);
    EXPECT_EQ(ctrl->parameters()[1].defaultInt, -1);
    EXPECT_EQ(ctrl->parameters()[2].type, AnimatorController::ParameterType::Trigger);
    const auto& layer = ctrl->layers()[0];
    // defaultState is stored as an index: Idle is written second, so 1, although Fire comes first.
    EXPECT_EQ(layer.defaultState, 1);
    // A name may carry the layer's name in front. With the name of a different layer the lookup
    // gives -1, even though a state Fire exists.
    EXPECT_EQ(layer.FindState("Base.Fire"), 0);
    EXPECT_EQ(layer.FindState("Other.Fire"), -1);
    EXPECT_FLOAT_EQ(layer.states[0].speed, 2.0f);
    EXPECT_EQ(layer.states[0].clip->name(), "Fire");  // clip written in place takes the state's name
    EXPECT_TRUE(layer.states[1].loop);
    ASSERT_EQ(layer.states[1].transitions.size(), 2u);
    // The first transition has a duration but no exit time, and the duration alone must not imply
    // one. Writing exitTime, as the second does, switches it on.
    EXPECT_FALSE(layer.states[1].transitions[0].hasExitTime);
    EXPECT_EQ(layer.states[1].transitions[0].conditions[0].mode, AnimatorController::ConditionMode::Greater);
    EXPECT_TRUE(layer.states[1].transitions[1].hasExitTime);
    // The condition leaves out its mode, which then means If.
    EXPECT_EQ(layer.anyStateTransitions[0].conditions[0].mode, AnimatorController::ConditionMode::If);
    auto clips = ctrl->animationClips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1]->name(), "idle_clip");
}

TEST(AnimatorControllerTest, RejectsBrokenControllers)
{
    // In order: no layers, empty layers, no states, a transition to an unknown state, a condition
    // on an undeclared parameter, an unknown mode, an unknown parameter type, a parameter declared
    // twice, an unknown default state and a clip that cannot be loaded.
    const char* cases[] = {
        R"({})",
        R"({"layers": []})",
        R"({"layers": [{"states": []}]})",
        R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B"}]}]}]})",
        R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p"}]}]}]}]})",
        R"({"parameters": [{"name": "p", "type": "bool"}],
            "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p", "mode": "maybe"}]}]}]}]})",
        R"({"parameters": [{"name": "p", "type": "string"}], "layers": [{"states": [{"name": "A"}]}]})",
        R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "p", "type": "int"}], "layers": [{"states": [{"name": "A"}]}]})",
        R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})",
        R"({"layers": [{"states": [{"name": "A", "clip": "Anim/NoSuchClip"}]}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        // The clip loader passed in finds nothing, so the case that refers to a clip by path fails
        // here without depending on resource files.
        auto ctrl = AnimatorController::FromText(text, error, [](const std::string&) { return nullptr; });
        EXPECT_EQ(ctrl, nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AnimationResourcesTest, ClipsAndControllersLoadByPath)
{
    ResetAnimWorld();
    auto ctrl = Resources::Load<AnimatorController>("Anim/Window");
    ASSERT_NE(ctrl, nullptr) << Resources::lastError();
    auto clips = ctrl->animationClips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "WindowOpen");
    EXPECT_FLOAT_EQ(clips[0]->length(), 0.25f);
    // The controller and a direct load share the cached clip.
    EXPECT_EQ(Resources::Load<AnimationClip>("Anim/WindowOpen"), clips[0]);
    EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Broken"), nullptr);
    // The message has to name the clip that could not be found, not just the controller that asked
    // for it.
    EXPECT_NE(Resources::lastError().find("Anim/Missing"), std::string::npos);
}

}  // namespace
