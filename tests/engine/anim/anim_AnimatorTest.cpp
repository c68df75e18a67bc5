/*
 * Drives an Animator through controllers parsed from JSON text and checks what comes out: state
 * timing, the pose written to bound properties, events, transitions, cross-fades and layer
 * blending. The fixture puts a probe and an animator on one object; curves write into the probe's
 * fields and events call its methods, so the tests read results from there. Most tests advance
 * time by hand with Step, which makes the expected numbers exact, while one goes through
 * Runtime::Frame to cover enabling, activation and the choice of clock. Tests that need other
 * states replace the fixture's controller with SetController before stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimProbe.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;
using enginetest::AnimProbe;

namespace {

// States A (value 0 -> 1 over 1 s, non-looping, events), B (value 10, looping 0.5 s), L (loop 1 s).
const char* kController = R"({
  "parameters": [{"name": "go", "type": "bool"}, {"name": "State", "type": "int", "default": -1},
                 {"name": "hit", "type": "trigger"}, {"name": "aim", "type": "float", "default": 1}],
  "layers": [{"name": "Base Layer", "defaultState": "A", "states": [
    {"name": "A", "clip": {"name": "clipA", "length": 1,
       "curves": [{"type": "AnimProbe", "property": "value", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}],
       "events": [{"time": 0, "function": "Mark", "arg": "a0"}, {"time": 0.5, "function": "Mark", "arg": "a.5"},
                  {"time": 1, "function": "Mark", "arg": "a1"}]},
     "transitions": [{"to": "B", "conditions": [{"parameter": "go", "mode": "if"}], "duration": 0.5}]},
    {"name": "B", "clip": {"name": "clipB", "loop": true, "length": 0.5,
       "curves": [{"type": "AnimProbe", "property": "value", "keys": [{"time": 0, "value": 10}]}]},
     "transitions": [{"to": "A", "conditions": [{"parameter": "go", "mode": "ifNot"}]},
                     {"to": "L", "conditions": [{"parameter": "State", "mode": "equals", "threshold": 2}]}]},
    {"name": "L", "speed": 2, "clip": {"name": "clipL", "loop": true, "length": 1,
       "events": [{"time": 0.5, "function": "Mark", "arg": "l"}]},
     "transitions": [{"to": "E", "hasExitTime": true, "exitTime": 3}]},
    {"name": "E", "transitions": [{"to": "A", "conditions": [{"parameter": "aim", "mode": "less", "threshold": 0.5}]}]},
    {"name": "H"}],
  "anyState": [{"to": "H", "conditions": [{"parameter": "hit"}]}]}]
})";

// Gives each test a fresh world with one animated object that starts in state A of the shared
// controller text. The probe sits on the same object as the animator, so curves of type AnimProbe
// without a path reach it.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::ResetAnimWorld();
        std::string error;
        mController = AnimatorController::FromText(kController, error);
        // A parse failure ends SetUp here and prints the parser's message, so mGo, mProbe and
        // mAnim then stay null.
        ASSERT_NE(mController, nullptr) << error;
        mGo = GameObject::Create("animated");
        mProbe = mGo->AddComponent<AnimProbe>();
        mAnim = mGo->AddComponent<Animator>();
        mAnim->SetController(mController);
    }
    void TearDown() override { Runtime::Reset(); }

    std::shared_ptr<AnimatorController> mController;
    GameObject* mGo = nullptr;
    // Receives what curves and events deliver: value, color and face hold the last pose written,
    // log collects the arguments of Mark events.
    AnimProbe* mProbe = nullptr;
    Animator* mAnim = nullptr;
};

TEST_F(AnimatorTest, StateTimingAndPose)
{
    AnimatorStateInfo info = mAnim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("A"));
    // A state answers to its bare name and also to the layer name and state name joined by a dot.
    EXPECT_TRUE(info.IsName("Base Layer.A"));
    EXPECT_FALSE(info.IsName("B"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    mAnim->Step(0.25f);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(mProbe->value, 0.25f);
    mAnim->SetSpeed(2.0f);
    // The animator's speed scales the step: 0.25 + 0.5 * 2 = 1.25 on a clip of length 1.
    mAnim->Step(0.5f);
    // A non-looping state's normalised time runs on past 1 while its pose holds the last frame.
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
    EXPECT_FLOAT_EQ(mProbe->value, 1.0f);
    // State speed multiplies with the animator's.
    mAnim->Play("L");
    // L has speed 2 and the animator is still at 2, so 0.125 s advances 0.125 * 2 * 2 = 0.5 of the
    // one-second clip.
    mAnim->Step(0.125f);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FALSE(mAnim->GetNextAnimatorStateInfo(0).valid());
    // Invalid layers give empty answers.
    EXPECT_FALSE(mAnim->GetCurrentAnimatorStateInfo(3).valid());
    // The clip query must accept a negative layer index and return an empty list, just as a too
    // large index gives an invalid state info above.
    EXPECT_TRUE(mAnim->GetCurrentAnimatorClipInfo(-1).empty());
}

TEST_F(AnimatorTest, PlayWritesThePoseAtOnceAndKeepsTimeOfTheCurrentState)
{
    // Starting at normalised time 0.5 puts the 0 to 1 curve at 0.5.
    mAnim->Play("A", 0, 0.5f);
    EXPECT_FLOAT_EQ(mProbe->value, 0.5f);  // no step needed
    mAnim->Step(0.25f);
    mAnim->Play("A");  // already current, no time given: carries on
    // 0.5 from the first Play plus the 0.25 step. A restart by the second Play would read 0 here.
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    // Layer -1 is accepted and still finds A. Giving a time, even 0, restarts a state that is
    // already current.
    mAnim->Play("A", -1, 0.0f);
    EXPECT_FLOAT_EQ(mProbe->value, 0.0f);
    mAnim->Play("NoSuchState");  // ignored
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

TEST_F(AnimatorTest, EventsFireExactlyOnceEvenAcrossALongStep)
{
    // One step covers the clip five times over, yet A does not loop, so its three events are sent
    // once each and in time order. The event at time 0 counts too, although the state starts
    // exactly on it.
    mAnim->Step(5.0f);
    EXPECT_EQ(mProbe->log, (std::vector<std::string>{"a0", "a.5", "a1"}));
    mAnim->Step(5.0f);
    // Time now runs from 5 to 10, then stands still for a zero-length step. Neither may send
    // anything again.
    mAnim->Step(0.0f);
    EXPECT_EQ(mProbe->log.size(), 3u);

    // Small steps landing exactly on event times: still once each.
    mProbe->log.clear();
    // The explicit time 0 rewinds the state, which makes all its events due again, including the
    // one at 0.
    mAnim->Play("A", 0, 0.0f);
    // Steps of 0.25 are exact in binary, so step 2 ends right on 0.5 and step 4 right on 1. Each
    // boundary is the end of one step and the start of the next, and must be counted for only one
    // of them.
    for (int i = 0; i < 8; ++i) mAnim->Step(0.25f);
    EXPECT_EQ(mProbe->log, (std::vector<std::string>{"a0", "a.5", "a1"}));

    // A looping state sends its event once per pass crossed (L runs at speed 2: 0.5 s a pass).
    mProbe->log.clear();
    mAnim->Play("L", 0, 0.0f);
    // 1.25 s at speed 2 moves from 0 to 2.5. The events lie at 0.5, 1.5 and 2.5, so the last one
    // sits exactly on the end of the step and is included.
    mAnim->Step(1.25f);  // 2.5 passes: the event at 0.5 of passes 0, 1, 2
    EXPECT_EQ(mProbe->log.size(), 3u);
    // Goes from 2.5 to 2.75. Counting the start of the interval as well would send the event at
    // 2.5 a second time.
    mAnim->Step(0.125f);
    EXPECT_EQ(mProbe->log.size(), 3u);
}

TEST_F(AnimatorTest, CrossFadeGivesRealWeightsAndBlendsThePose)
{
    mAnim->SetBool("go", true);  // keeps B from turning back to A once the fade ends
    mAnim->Play("A", 0, 0.0f);
    // The duration here is in seconds whatever the length of the states, so each 0.25 s step
    // shifts a quarter of the weight from A to B.
    mAnim->CrossFadeInFixedTime("B", 1.0f);
    EXPECT_TRUE(mAnim->IsInTransition(0));
    mAnim->Step(0.25f);
    auto current = mAnim->GetCurrentAnimatorClipInfo(0);
    auto next = mAnim->GetNextAnimatorClipInfo(0);
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(current[0].clip->name(), "clipA");
    EXPECT_FLOAT_EQ(current[0].weight, 0.75f);
    EXPECT_EQ(next[0].clip->name(), "clipB");
    EXPECT_FLOAT_EQ(next[0].weight, 0.25f);
    EXPECT_TRUE(mAnim->GetNextAnimatorStateInfo(0).IsName("B"));
    // A at 0.25 (value 0.25) weighs 0.75, B (value 10) weighs 0.25.
    EXPECT_NEAR(mProbe->value, 0.25f * 0.75f + 10.0f * 0.25f, 1e-5f);
    // This overload fills a vector owned by the caller, which lets a per-frame caller keep its
    // storage.
    std::vector<AnimatorClipInfo> reused;
    reused.reserve(10);
    // 0.75 s of the fade has now passed, which leaves A with 1 - 0.75 = 0.25.
    mAnim->Step(0.5f);
    mAnim->GetCurrentAnimatorClipInfo(0, reused);
    EXPECT_FLOAT_EQ(reused[0].weight, 0.25f);
    // The fade reaches its full second: B moves from next to current with weight 1, and the pose
    // is B's value alone.
    mAnim->Step(0.25f);
    EXPECT_FALSE(mAnim->IsInTransition(0));
    mAnim->GetCurrentAnimatorClipInfo(0, reused);
    ASSERT_EQ(reused.size(), 1u);
    EXPECT_EQ(reused[0].clip->name(), "clipB");
    EXPECT_FLOAT_EQ(reused[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(mProbe->value, 10.0f);
    // CrossFade takes its duration as a fraction of the current state's length (B: 0.5 s).
    mAnim->CrossFade("A", 1.0f);
    // A duration of 1.0 times B's length of 0.5 s makes a 0.5 s fade, so 0.25 s is halfway. Read
    // as seconds, the weight would be 0.75.
    mAnim->Step(0.25f);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorClipInfo(0)[0].weight, 0.5f);
}

// Walks one animator through A, B, L, E, A and H in turn. Every block starts from the state and
// the parameter values the previous block left, so the order matters; "go" in particular stays
// true from here to the end.
TEST_F(AnimatorTest, TransitionsFollowParametersTriggersAndExitTime)
{
    mAnim->Step(0.1f);
    mAnim->SetBool("go", true);
    EXPECT_TRUE(mAnim->GetBool("go"));
    // Conditions are looked at during a step, not when the parameter is set. The fade has a
    // duration, so B shows up as the next state first.
    mAnim->Step(0.1f);  // A -> B, fading 0.5 s
    EXPECT_TRUE(mAnim->GetNextAnimatorStateInfo(0).IsName("B"));
    // A step as long as the whole fade finishes it, however much of it the previous step already
    // used.
    mAnim->Step(0.5f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("B"));

    mAnim->SetInteger("State", 1);
    // State is 1 and the transition to L wants 2. The one back to A needs "go" to be false, so B
    // stays.
    mAnim->Step(0.1f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("B"));
    mAnim->SetInteger("State", 2);
    mAnim->Step(0.1f);  // no duration: at once
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("L"));
    EXPECT_FALSE(mAnim->IsInTransition(0));

    // Exit time 3 (normalised): L runs 2 passes a second.
    mAnim->Step(1.0f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("L"));
    // Half a second more adds the third pass. This transition has no conditions, so the exit time
    // alone fires it.
    mAnim->Step(0.5f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("E"));

    // Float condition.
    mAnim->Step(0.1f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("E"));
    mAnim->SetFloat("aim", 0.25f);
    mAnim->Step(0.1f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("A"));

    // A trigger from any state is used up by the transition it fires.
    mAnim->SetTrigger("hit");
    // GetBool also reads a trigger, true while it is set and not yet used.
    EXPECT_TRUE(mAnim->GetBool("hit"));
    // "go" is still true, so A's own transition to B is satisfied as well. Ending in H means the
    // any-state transition wins over it.
    mAnim->Step(0.1f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("H"));
    EXPECT_FALSE(mAnim->GetBool("hit"));
    mAnim->SetTrigger("hit");
    mAnim->Step(0.1f);  // already in H and not allowed to re-enter: the trigger waits
    EXPECT_TRUE(mAnim->GetBool("hit"));
    mAnim->ResetTrigger("hit");
    EXPECT_FALSE(mAnim->GetBool("hit"));

    // Unknown names and wrong types are ignored.
    mAnim->SetBool("State", true);
    // Still the 2 set earlier: SetBool on an int parameter must not convert or overwrite it.
    EXPECT_EQ(mAnim->GetInteger("State"), 2);
    EXPECT_FALSE(mAnim->GetBool("nothing"));
    EXPECT_FALSE(mAnim->HasParameter("nothing"));
    EXPECT_TRUE(mAnim->HasParameter("aim"));
}

// The controller gives exitTime without hasExitTime, and the exit time must still hold the
// transition back. The layer names no default state, so it starts in Idle, the first one.
TEST_F(AnimatorTest, ExitTimeBelowOneComesRoundEachPass)
{
    std::string error;
    auto ctrl = AnimatorController::FromText(R"({"parameters": [{"name": "fire", "type": "bool"}],
      "layers": [{"states": [
        {"name": "Idle", "clip": {"length": 1, "loop": true},
         "transitions": [{"to": "Fire", "exitTime": 0.5, "conditions": [{"parameter": "fire"}]}]},
        {"name": "Fire"}]}]})",
                                             error);
    ASSERT_NE(ctrl, nullptr) << error;
    mAnim->SetController(ctrl);
    mAnim->Step(0.25f);
    mAnim->SetBool("fire", true);
    mAnim->Step(0.1f);  // 0.35: not yet at the exit time
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Moves from 0.35 to 0.55. Both the parameter and the crossing of 0.5 are needed, and this is
    // the first step with both.
    mAnim->Step(0.2f);  // crosses 0.5
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("Fire"));
    mAnim->Play("Idle", 0, 0.6f);
    // "fire" is still true, so only the exit time keeps Idle. From 0.6 to 1.1 no half-pass point
    // is crossed; a plain test for time at or above 0.5 would leave at once.
    mAnim->Step(0.5f);  // 1.1: the next 0.5 comes at 1.5
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // From 1.1 to 1.6, which crosses 1.5.
    mAnim->Step(0.5f);
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("Fire"));
}

TEST_F(AnimatorTest, RunsInTheFrameDisabledFreezesAndClockFollowsTheMode)
{
    Runtime::Frame(0.25);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    mAnim->SetEnabled(false);
    // A disabled animator keeps its time and its last pose, and the frame it misses is not made up
    // later.
    Runtime::Frame(0.25);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(mProbe->value, 0.25f);
    mAnim->SetEnabled(true);
    // With the time scale at 0 the default update mode gets no time from the frame, while
    // UnscaledTime below still gets the full 0.25.
    Time::SetTimeScale(0.0f);
    Runtime::Frame(0.25);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    mAnim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Runtime::Frame(0.25);
    // Only the first frame and this one have counted: 0.25 + 0.25. The two frames between them
    // added nothing.
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Inactive objects do not animate either.
    mGo->SetActive(false);
    // The count follows SetActive at once, without a frame in between. It is compared with exact
    // numbers, so the fixture's animator must be the only one running.
    EXPECT_EQ(Animator::runningCount(), 0u);
    Runtime::Frame(0.25);
    EXPECT_FLOAT_EQ(mAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    mGo->SetActive(true);
    EXPECT_EQ(Animator::runningCount(), 1u);
}

TEST_F(AnimatorTest, BindsPropertiesOfTheTreeByPath)
{
    // The children have to exist before SetController and the first step. Bindings are kept once
    // made, as the replaced Flash object shows at the end of this test.
    GameObject* child = GameObject::Create("Body", mGo->transform());
    GameObject* flash = GameObject::Create("Flash", child->transform());
    auto* childProbe = child->AddComponent<AnimProbe>();
    std::string error;
    auto ctrl = AnimatorController::FromText(R"({"layers": [{"states": [{"name": "S", "clip": {"length": 1,
      "curves": [
        {"path": "Body", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 6]}]},
        {"path": "Body", "property": "localScale.y", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]},
        {"path": "Body", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
        {"path": "Body/Flash", "property": "active", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
        {"path": "Body", "type": "AnimProbe", "property": "color", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 0]}]},
        {"path": "Body", "type": "AnimProbe", "property": "value", "interpolation": "constant",
         "keys": [{"time": 0, "value": 5}, {"time": 0.75, "value": 7}]},
        {"path": "Missing", "property": "localPosition", "keys": [{"time": 0, "value": [9, 9, 9]}]},
        {"path": "Body", "type": "NoSuchType", "property": "x", "keys": [{"time": 0, "value": 1}]},
        {"path": "Body", "property": "localScale", "keys": [{"time": 0, "value": [1, 2]}]}
      ]}}]}]})",
                                             error);
    // The last three curves name a missing child, an unknown component type and a scale with only
    // two numbers. Loading must succeed in spite of them, and the other curves must still apply.
    ASSERT_NE(ctrl, nullptr) << error;
    mAnim->SetController(ctrl);
    mAnim->Step(0.25f);
    // "active" holds its last key instead of blending, so at 0.25 it is still the 0 of the first
    // key.
    EXPECT_FALSE(flash->activeSelf());
    mAnim->Step(0.25f);
    Transform* body = child->transform();
    // At time 0.5 the pose is halfway between the keys: position y is 4 * 0.5 = 2, scale y is 1 +
    // 2 * 0.5 = 2, and the turn is 90 * 0.5 = 45 degrees.
    EXPECT_NEAR(body->localPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body->localScale().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body->localScale().x, 1.0f, 1e-5f);  // only .y is animated
    EXPECT_NEAR(body->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_NEAR(childProbe->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(childProbe->color.a, 0.5f, 1e-5f);
    // Constant interpolation keeps 5 until the key at 0.75. The step to exactly 0.75 further down
    // already gives 7.
    EXPECT_FLOAT_EQ(childProbe->value, 5.0f);
    EXPECT_FLOAT_EQ(mProbe->value, 0.0f);  // the root's probe is not on the path
    mAnim->Step(0.25f);
    EXPECT_FLOAT_EQ(childProbe->value, 7.0f);
    // A bound object that goes away is skipped; Rebind finds a new one.
    Object::DestroyImmediate(flash);
    mAnim->Step(0.1f);
    GameObject* again = GameObject::Create("Flash", child->transform());
    // Starts inactive because the curve asks for active at this time, so a write from the animator
    // would show. None comes, as the old binding still refers to the destroyed object.
    again->SetActive(false);
    mAnim->Step(0.1f);
    EXPECT_FALSE(again->activeSelf());
    mAnim->Rebind();
    mAnim->Step(0.1f);
    // Also shows that Rebind keeps the state's time. The clip is past its end and holds the last
    // key, 1; started over, it would be at 0.1, where the curve gives 0.
    EXPECT_TRUE(again->activeSelf());
}

TEST_F(AnimatorTest, RotationsBlendTheShortWayAndSurviveOppositeSigns)
{
    std::string error;
    // Q is identity written as (0, 0, 0, -1); R is 90 degrees about Y.
    auto ctrl = AnimatorController::FromText(R"({"layers": [{"states": [
      {"name": "Q", "clip": {"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0, -1]}]}]}},
      {"name": "I", "clip": {"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0, 1]}]}]}},
      {"name": "R", "clip": {"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0.70710678, 0, 0.70710678]}]}]}}
    ]}]})",
                                             error);
    ASSERT_NE(ctrl, nullptr) << error;
    mAnim->SetController(ctrl);
    mAnim->Play("Q");
    mAnim->CrossFadeInFixedTime("I", 1.0f);
    mAnim->Step(0.5f);  // half and half of q and -q: still no turn, not a zero quaternion
    // The absolute value is needed because w = 1 and w = -1 are the same rotation, and the blend
    // may end on either sign.
    EXPECT_NEAR(std::abs(mGo->transform()->localRotation().w), 1.0f, 1e-5f);
    mAnim->Play("I", 0, 0.0f);
    mAnim->CrossFadeInFixedTime("R", 1.0f);
    mAnim->Step(0.5f);
    glm::vec3 e = mGo->transform()->localEulerAngles();
    // The half sum of (0, 0, 0, 1) and (0, 0.7071, 0, 0.7071) is (0, 0.3536, 0, 0.8536). Scaled to
    // length 1 that is (0, 0.3827, 0, 0.9239), a turn of 45 degrees.
    EXPECT_NEAR(e.y, 45.0f, 0.5f);  // a normalised blend: close to the halfway turn
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, AssetKeysSetTheAssetAtOrBeforeTheTimeOnlyWhenItChanges)
{
    std::string error;
    auto ctrl = AnimatorController::FromText(R"({"layers": [{"states": [{"name": "Blink", "clip": {"length": 1, "loop": true,
      "curves": [{"type": "AnimProbe", "property": "face",
                  "keys": [{"time": 0, "asset": "Anim/Faces/a"}, {"time": 0.5, "asset": "Anim/Faces/b"}]}]}}]}]})",
                                             error);
    ASSERT_NE(ctrl, nullptr) << error;
    mAnim->SetController(ctrl);
    mAnim->Step(0.1f);
    ASSERT_NE(mProbe->face, nullptr);
    EXPECT_EQ(mProbe->face->path(), "Anim/Faces/a");
    mAnim->Step(0.1f);
    // At 0.2 the key in force is still the first one, so the asset must not be set again. A pose
    // written anew each step would make this 2.
    EXPECT_EQ(mProbe->faceSets, 1);
    // Reaches 0.6, past the key at 0.5, for the second set.
    mAnim->Step(0.4f);
    EXPECT_EQ(mProbe->face->path(), "Anim/Faces/b");
    // 1.1 wraps to 0.1 in the second pass, where the first key holds again. That makes the third
    // set.
    mAnim->Step(0.5f);  // the loop comes round
    EXPECT_EQ(mProbe->face->path(), "Anim/Faces/a");
    EXPECT_EQ(mProbe->faceSets, 3);
}

TEST_F(AnimatorTest, UpperLayerBlendsOverTheBaseByItsWeight)
{
    std::string error;
    auto ctrl = AnimatorController::FromText(R"({"layers": [
      {"states": [{"name": "Base", "clip": {"length": 1, "curves": [{"type": "AnimProbe", "property": "value", "keys": [{"time": 0, "value": 2}]}]}}]},
      {"name": "Top", "weight": 0.25, "states": [{"name": "Over", "clip": {"length": 1,
         "curves": [{"type": "AnimProbe", "property": "value", "keys": [{"time": 0, "value": 6}]}]}}]}]})",
                                             error);
    ASSERT_NE(ctrl, nullptr) << error;
    mAnim->SetController(ctrl);
    EXPECT_EQ(mAnim->layerCount(), 2);
    EXPECT_EQ(mAnim->GetLayerIndex("Top"), 1);
    mAnim->Step(0.1f);
    // The upper layer blends over the result below it: 2 * (1 - 0.25) + 6 * 0.25 = 3. At weight 1
    // it covers the base completely and gives 6.
    EXPECT_FLOAT_EQ(mProbe->value, 3.0f);
    mAnim->SetLayerWeight(1, 1.0f);
    mAnim->Step(0.1f);
    EXPECT_FLOAT_EQ(mProbe->value, 6.0f);
    mAnim->SetLayerWeight(0, 0.0f);  // the first layer always weighs 1
    EXPECT_FLOAT_EQ(mAnim->GetLayerWeight(0), 1.0f);
}

TEST_F(AnimatorTest, HandlerThatPlaysDropsTheRestOfTheLayersEvents)
{
    std::string error;
    auto ctrl = AnimatorController::FromText(R"({"layers": [{"states": [
      {"name": "S", "clip": {"length": 1, "events": [{"time": 0.1, "function": "NobodyListens"},
                                                     {"time": 0.2, "function": "OnOpenAniComplete"},
                                                     {"time": 0.4, "function": "Mark", "arg": "late"}]}},
      {"name": "T"}]}]})",
                                             error);
    ASSERT_NE(ctrl, nullptr) << error;
    mAnim->SetController(ctrl);
    // The handler runs inside Step while the animator is still sending the events of S, so Play
    // has to work when called from there.
    mProbe->onOpened = [this] { mAnim->Play("T"); };
    // The step covers 0.1, 0.2 and 0.4. The event nobody handles does not stop the others; the one
    // at 0.2 jumps to T, and the event at 0.4 belongs to a state that has been left, so it is
    // dropped.
    mAnim->Step(1.0f);
    EXPECT_EQ(mProbe->opened, 1);
    EXPECT_TRUE(mProbe->log.empty());
    EXPECT_TRUE(mAnim->GetCurrentAnimatorStateInfo(0).IsName("T"));
    // Without the jump the later event arrives.
    mProbe->onOpened = nullptr;
    mAnim->Play("S", 0, 0.0f);
    // The same step with no handler set: opened rises to 2, and "late" comes through because S is
    // still current.
    mAnim->Step(1.0f);
    EXPECT_EQ(mProbe->opened, 2);
    EXPECT_EQ(mProbe->log, (std::vector<std::string>{"late"}));
}

TEST_F(AnimatorTest, RegisteredWithItsFields)
{
    // Scenes and prefabs aside, the registry name is enough to look up the type, its fields and,
    // through AddComponent below, to create one.
    const TypeInfo* type = TypeRegistry::Find("Animator");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("controller"), nullptr);
    EXPECT_NE(type->FindField("updateMode"), nullptr);
    GameObject* other = GameObject::Create("byName");
    Component* c = other->AddComponent("Animator");
    // Must pass before the static_cast below, which does no check of its own.
    ASSERT_NE(dynamic_cast<Animator*>(c), nullptr);
    // Without a controller every call is harmless.
    auto* a = static_cast<Animator*>(c);
    a->Play("X");
    a->Step(1.0f);
    a->SetTrigger("t");
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid());
    EXPECT_TRUE(a->animationClips().empty());
}

}  // namespace
