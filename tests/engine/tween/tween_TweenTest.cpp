/*
 * Checks single tweens: easing curves, delays, loops, pausing, killing, time scale and the link
 * between a tween and its target. Tests create tweens through Tweens, which hands them to
 * TweenManager, and then advance Runtime frame by frame while setter lambdas write into local
 * variables. The fixture kills leftover tweens and resets the runtime around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace engine;

namespace {

// 0.1 has no exact binary form, so ten frames may add up to slightly less than 1 s. Tests that
// need a 1 s tween to be over run 11 frames, and values in mid-flight are compared with a
// tolerance.
class TweenTest : public TweenFixture {
protected:
    // Frames of 0.1 s real time.
    static void Frames(int n, double dt = 0.1) { TweenFixture::Frames(n, dt); }
};

// half is the eased value expected at the midpoint, for input 0.5.
struct EaseCase {
    Ease ease;
    float half;
};

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndHitKnownMidpoints)
{
    // An Out curve mirrors its In curve, so each pair adds up to 1: InQuad gives 0.5 * 0.5 = 0.25
    // and OutQuad 0.75. The InOut curves cross 0.5 in the middle. Back and Elastic overshoot, so
    // their values may lie below 0 or above 1.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},    {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},  {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f},
    };
    for (const EaseCase& c : cases) {
        // Names the failing row by the enum's number, since all rows share the same checks.
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(EaseEvaluate(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseEvaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EaseEvaluate(c.ease, 0.5f), c.half, 1e-5f);
        // Out-of-range input is clamped.
        EXPECT_FLOAT_EQ(EaseEvaluate(c.ease, -1.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseEvaluate(c.ease, 2.0f), 1.0f);
    }
}

TEST_F(TweenTest, MoveRunsInTheFrameAndCompletesOnce)
{
    GameObject* go = GameObject::Create("mover");
    int starts = 0, completes = 0, updates = 0, kills = 0;
    auto t = Tweens::LocalMove(go->transform(), glm::vec3(10, 0, 0), 1.0f);
    t->SetEase(Ease::Linear).OnStart([&] { ++starts; }).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    t->OnKill([&] { ++kills; });
    EXPECT_TRUE(t->IsPlaying());
    Frames(5);
    EXPECT_NEAR(go->transform()->localPosition().x, 5.0f, 1e-4f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 0);
    Frames(6);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);
    EXPECT_EQ(completes, 1);
    // The kill callback also fires when a tween ends by itself, not only after a call to Kill().
    EXPECT_EQ(kills, 1);
    EXPECT_GE(updates, 10);  // 10 frames of 0.1 s sum to about 1 s
    EXPECT_LE(updates, 11);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(TweenManager::activeCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad)
{
    float v = 0.0f;
    // The returned pointer is dropped and the tween still runs, so the manager keeps it alive.
    // Halfway, OutQuad gives 0.75 where a linear ease would give 0.5.
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
    Frames(5);
    EXPECT_NEAR(v, 0.75f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItStarts)
{
    GameObject* go = GameObject::Create("delayed");
    auto t = Tweens::LocalMove(go->transform(), glm::vec3(10, 0, 0), 1.0f);
    t->SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(3);  // 0.3 s: still waiting
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
    go->transform()->SetLocalPosition(glm::vec3(4, 0, 0));  // moved during the delay
    Frames(2);                                              // 0.5 s: starts from 4
    Frames(5);                                              // half way
    // Half of the way from 4 to 10 is 7. A start value read when the tween was created would give
    // 5.
    EXPECT_NEAR(go->transform()->localPosition().x, 7.0f, 1e-3f);
}

// One row of the loop table. A loops value of -1 means without end, and stepCompletes counts
// finished passes, the last one included.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    int frames;  // of 0.1 s, tween of 1 s from 0 to 10, linear
    float expected;
    int stepCompletes;
    bool complete;
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental)
{
    // With 12 frames the yoyo is 0.2 s into its way back: 10 * (1 - 0.2) = 8. The second
    // incremental pass runs from 10 to 20, so it stands at 15 after 1.5 s. The endless row has
    // finished nine passes after 9.5 s and is halfway through the tenth.
    const LoopCase cases[] = {
        {"restart mid second loop", 3, LoopType::Restart, 15, 5.0f, 1, false},
        {"restart done", 3, LoopType::Restart, 31, 10.0f, 3, true},
        {"yoyo on the way back", 2, LoopType::Yoyo, 15, 5.0f, 1, false},
        {"yoyo back at start", 2, LoopType::Yoyo, 21, 0.0f, 2, true},
        {"yoyo odd count ends at end", 3, LoopType::Yoyo, 31, 10.0f, 3, true},
        {"yoyo quarter way back", 2, LoopType::Yoyo, 12, 8.0f, 1, false},
        {"incremental continues", 2, LoopType::Incremental, 15, 15.0f, 1, false},
        {"incremental done", 2, LoopType::Incremental, 21, 20.0f, 2, true},
        {"infinite never completes", -1, LoopType::Restart, 95, 5.0f, 9, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that stop midway leave a running tween whose lambdas refer to that row's local
        // variables, so it must be gone before the next row runs frames.
        TweenManager::KillAll();
        float v = -1.0f;
        int steps = 0, completes = 0;
        auto t = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; });
        t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        Frames(c.frames);
        EXPECT_NEAR(v, c.expected, 1e-3f);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(completes, c.complete ? 1 : 0);
    }
}

TEST_F(TweenTest, KillAndCompleteWithAndWithoutJumpingToTheEnd)
{
    float v = -1.0f;
    int completes = 0;
    auto a = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; });
    a->SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frames(3);
    // Without an argument the tween stops where it is: the value stays at 3, and OnComplete does
    // not run.
    a->Kill();
    Frames(3);
    EXPECT_NEAR(v, 3.0f, 1e-3f);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(a->IsActive());

    auto b = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; });
    b->SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frames(3);
    // With true it jumps to its end value first and reports completion once.
    b->Kill(true);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(completes, 1);
    b->Complete();  // already dead: nothing more
    EXPECT_EQ(completes, 1);

    // Complete on an infinite yoyo ends the pass it is in.
    auto c = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; });
    c->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // After 1.3 s the tween is in its second pass, which runs from 10 down to 0, so completing it
    // gives 0 and not 10.
    Frames(13);  // on the way back
    c->Complete();
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FALSE(c->IsActive());
}

TEST_F(TweenTest, PauseAndPlay)
{
    float v = 0.0f;
    auto t = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; });
    t->SetEase(Ease::Linear);
    Frames(2);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    // These 0.5 s do not count for the paused tween. It goes on from 2 and reaches 5 after three
    // more frames.
    Frames(5);
    EXPECT_NEAR(v, 2.0f, 1e-3f);
    t->Play();
    Frames(3);
    EXPECT_NEAR(v, 5.0f, 1e-3f);
    EXPECT_TRUE(t->IsPlaying());
    // By target.
    GameObject* go = GameObject::Create("paused");
    auto m = Tweens::LocalMove(go->transform(), glm::vec3(1, 0, 0), 1.0f);
    // Pause and Play by target return how many tweens they changed.
    EXPECT_EQ(TweenManager::Pause(go->transform()), 1);
    Frames(3);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(TweenManager::Play(go->transform()), 1);
    Frames(11);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);
}

TEST_F(TweenTest, KilledWithItsTargetWithoutCallbacks)
{
    GameObject* go = GameObject::Create("doomed");
    int updates = 0, completes = 0, kills = 0;
    auto t = Tweens::Scale(go->transform(), 2.0f, 1.0f);
    t->OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Frames(2);
    EXPECT_EQ(updates, 2);
    Object::Destroy(go);
    Frames(1);  // destroyed at the end of this frame; the tween still ran in it
    Frames(20);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    // Losing the target is silent: unlike a normal end, it does not run the kill callback either.
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(TweenManager::activeCount(), 0u);

    // A generic tween with an object target, the target destroyed at once.
    GameObject* other = GameObject::Create("other");
    float v = 0.0f;
    // The getter and setter work on v alone. The object passed last only ties the tween's life to
    // it, and as it is destroyed before the first frame, v is never written.
    auto g = Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 1.0f, other);
    Object::DestroyImmediate(other);
    Frames(5);
    EXPECT_FLOAT_EQ(v, 0.0f);

    // Kill by target, completing.
    GameObject* third = GameObject::Create("third");
    Tweens::LocalMove(third->transform(), glm::vec3(3, 0, 0), 1.0f);
    Tweens::Scale(third->transform(), 3.0f, 1.0f);
    EXPECT_EQ(TweenManager::CountOf(third->transform()), 2);
    // Both tweens on the transform jump to their ends, and the return value counts them.
    EXPECT_EQ(Tweens::Kill(third->transform(), true), 2);
    EXPECT_FLOAT_EQ(third->transform()->localPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(third->transform()->localScale().y, 3.0f);
    EXPECT_EQ(TweenManager::CountOf(third->transform()), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeButNotUnscaled)
{
    float game = 0.0f, real = 0.0f;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { game = x; })->SetEase(Ease::Linear);
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { real = x; })->SetEase(Ease::Linear).SetUnscaled();
    Frames(2);
    // Game time stands still from here while the unscaled tween goes on: 0.2 against 0.2 + 0.3 =
    // 0.5. At scale 2 one frame then adds 0.2 to the first and 0.1 to the second.
    Time::SetTimeScale(0.0f);
    Frames(3);
    EXPECT_NEAR(game, 0.2f, 1e-4f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    Time::SetTimeScale(2.0f);
    Frames(1);
    EXPECT_NEAR(game, 0.4f, 1e-4f);
    EXPECT_NEAR(real, 0.6f, 1e-4f);
}

TEST_F(TweenTest, LongFrameJumpsToTheEndOnce)
{
    // Lets a 3 s frame through whole, so that it passes all four loops of 0.1 s at once. Each loop
    // must still report its step, and completion must come once.
    Time::SetMaximumDeltaTime(10.0f);
    GameObject* go = GameObject::Create("fast");
    int completes = 0, steps = 0;
    auto t = Tweens::LocalMove(go->transform(), glm::vec3(0, 5, 0), 0.1f);
    t->SetLoops(4).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    Runtime::Frame(3.0);
    Runtime::Frame(3.0);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 5.0f);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, RotationColourAndVectorValues)
{
    GameObject* go = GameObject::Create("turner");
    Tweens::LocalRotate(go->transform(), glm::vec3(0, 90, 0), 1.0f)->SetEase(Ease::Linear);
    glm::vec4 colour(1, 1, 1, 1);
    // Halfway from (1, 1, 1, 1) to (0, 0, 1, 0), red and alpha are at 0.5, while blue starts and
    // ends at 1 and must not move.
    Tweens::To<glm::vec4>([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, glm::vec4(0, 0, 1, 0), 1.0f)
        ->SetEase(Ease::Linear);
    glm::vec3 seen(0.0f);
    Tweens::Value(glm::vec3(0), glm::vec3(2, 4, 6), 1.0f, [&](const glm::vec3& v) { seen = v; })->SetEase(Ease::Linear);
    Frames(5);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 45.0f, 1e-2f);
    EXPECT_NEAR(colour.r, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.b, 1.0f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.z, 3.0f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(TweenTest, RelativeAndFromValues)
{
    GameObject* go = GameObject::Create("rel");
    go->transform()->SetLocalPosition(glm::vec3(1, 1, 1));
    // Relative adds the target to the start: 1 + 2 = 3. As an absolute target x would end at 2.
    Tweens::LocalMove(go->transform(), glm::vec3(2, 0, 0), 1.0f)->SetRelative().SetEase(Ease::Linear);
    Frames(11);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 3.0f);
    // Axis 1 is y. From replaces the current y of 1 as the start, so halfway between -5 and 5 is
    // 0, and x keeps the 3 left by the first move.
    Tweens::LocalMoveAxis(go->transform(), 1, 5.0f, 1.0f)->From(-5.0f).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 3.0f);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens)
{
    float v = 0.0f;
    int secondUpdates = 0;
    // Declared before the tween exists because the lambda refers to it. It is captured by
    // reference, so the tween holds no shared pointer to itself.
    std::shared_ptr<Tweener<float>> self;
    self = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) {
        v = x;
        // The first frame gives 0.1 and passes by. The second gives 0.2, which kills the tween and
        // adds another while the manager is in the middle of updating.
        if (x > 0.15f && self->IsActive()) {
            self->Kill();
            Tweens::Value(0.0f, 1.0f, 1.0f, [&](float) { ++secondUpdates; });
        }
    });
    self->SetEase(Ease::Linear);
    Frames(2);  // killed inside its own update of the second frame; the new tween waits a frame
    EXPECT_EQ(secondUpdates, 0);
    Frames(1);
    EXPECT_EQ(secondUpdates, 1);
    Frames(1);
    // The first tween's value stays at 0.2, so it was not updated again after killing itself.
    EXPECT_NEAR(v, 0.2f, 1e-4f);
    self.reset();
}

TEST_F(TweenTest, DelayTweenCallsBack)
{
    int done = 0;
    Tweens::Delay(0.25f)->OnComplete([&] { ++done; });
    // Two frames make 0.2 s, short of the 0.25 s delay. The third reaches 0.3 s and fires the
    // callback.
    Frames(2);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
}

}  // namespace
