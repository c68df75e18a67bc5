/*
 * Checks that a sequence plays tweens and callbacks on one timeline and drives its children
 * itself. Each test builds a sequence, steps the runtime by frames of fixed length and compares
 * positions, values and callback counts at known times. The inherited fixture resets the runtime
 * and kills the tweens before and after each test, so neither objects nor tweens carry over.
 */
#include <gtest/gtest.h>

#include <string>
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

// Hides the fixture's two-argument Frames. Each frame is 1/8 s, which a double holds exactly, so
// eight frames add up to exactly 1 s.
class SequenceTest : public TweenFixture {
protected:
    // Exact binary steps keep the timeline boundaries crisp.
    static void Frames(int n) { TweenFixture::Frames(n, 0.125); }
};

TEST_F(SequenceTest, AppendJoinInsertAndCallbacksRunOnOneTimeline)
{
    GameObject* go = GameObject::Create("icon");
    Transform* t = go->transform();
    std::vector<std::string> log;
    auto seq = Tweens::NewSequence(go);
    // SetEase returns a reference for chaining, while the sequence takes a shared pointer, hence
    // shared_from_this at the end of the chain.
    seq->Append(Tweens::LocalMove(t, glm::vec3(1, 0, 0), 1.0f)->SetEase(Ease::Linear).shared_from_this());
    seq->Join(Tweens::Scale(t, 2.0f, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    seq->AppendCallback([&] { log.push_back("after first"); });
    // Chained move: starts from where the first one ended (x = 1).
    seq->Append(Tweens::LocalMove(t, glm::vec3(3, 0, 0), 1.0f)->SetEase(Ease::Linear).shared_from_this());
    // Placed at an absolute time, not at the end, so it fires before "after first" although it is
    // added later.
    seq->InsertCallback(0.25f, [&] { log.push_back("quarter"); });
    seq->AppendInterval(0.5f);
    seq->OnComplete([&] { log.push_back("done"); });
    // The first move covers 0 to 1 s with the scale joined at 0, the second covers 1 to 2 s and
    // the interval adds 0.5 s. The joined tween and the callbacks add no length.
    EXPECT_FLOAT_EQ(seq->duration(), 2.5f);
    EXPECT_EQ(TweenManager::activeCount(), 1u);  // the children are driven by the sequence only

    Frames(4);  // 0.5 s
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(t->localScale().x, 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"quarter"}));
    Frames(4);  // 1.0 s
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
    // The callback sits exactly at 1 s and runs in the frame that reaches it.
    EXPECT_EQ(log.size(), 2u);
    Frames(4);  // 1.5 s
    // Half of the second move: 1 + (3 - 1) * 0.5 = 2.
    EXPECT_FLOAT_EQ(t->localPosition().x, 2.0f);
    Frames(4);  // 2.0 s: the move is over, the interval runs
    EXPECT_FLOAT_EQ(t->localPosition().x, 3.0f);
    EXPECT_TRUE(seq->IsActive());
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"quarter", "after first", "done"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, LongFrameRunsEveryChildAndCallbackOnce)
{
    // Raises the limit on a frame's time step so that the 5 s frames below are not cut short.
    Time::SetMaximumDeltaTime(10.0f);
    GameObject* go = GameObject::Create("burst");
    Transform* t = go->transform();
    int calls = 0, firstDone = 0;
    auto first = Tweens::LocalMove(t, glm::vec3(0, 2, 0), 0.3f);
    first->OnComplete([&] { ++firstDone; });
    auto seq = Tweens::NewSequence();
    seq->Append(first).AppendCallback([&] { ++calls; }).Append(Tweens::LocalMove(t, glm::vec3(5, 2, 0), 0.8f));
    // A step of 5 s outlasts the whole timeline of 0.3 + 0.8 = 1.1 s. The other frame would show a
    // callback that runs again.
    Runtime::Frame(5.0);
    Runtime::Frame(5.0);
    EXPECT_FLOAT_EQ(t->localPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firstDone, 1);
}

TEST_F(SequenceTest, LoopsRewindOrTurnRound)
{
    float v = 0.0f;
    int marks = 0;
    auto restart = Tweens::NewSequence();
    restart->Append(Tweens::Value(0.0f, 4.0f, 1.0f, [&](float x) { v = x; })->SetEase(Ease::Linear).shared_from_this());
    restart->InsertCallback(0.5f, [&] { ++marks; });
    restart->SetLoops(3);
    // The mark at 0.5 s of each pass has fired at 0.5 s and 1.5 s, and the value is half of 4.
    Frames(12);  // 1.5 s: second pass half way
    EXPECT_FLOAT_EQ(v, 2.0f);
    EXPECT_EQ(marks, 2);
    // 32 frames make 4 s, past the end of the third pass at 3 s. The value stays at the end of the
    // pass and does not rewind.
    Frames(20);
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(marks, 3);
    EXPECT_FALSE(restart->IsActive());

    float w = 0.0f;
    auto yoyo = Tweens::NewSequence();
    yoyo->Append(Tweens::Value(0.0f, 4.0f, 1.0f, [&](float x) { w = x; })->SetEase(Ease::Linear).shared_from_this());
    yoyo->SetLoops(2, LoopType::Yoyo);
    // The way back starts at 4 and has lost a quarter: 4 * (1 - 0.25) = 3.
    Frames(10);  // 1.25 s: a quarter of the way back
    EXPECT_FLOAT_EQ(w, 3.0f);
    Frames(8);
    EXPECT_FLOAT_EQ(w, 0.0f);
}

TEST_F(SequenceTest, ChildWithDestroyedTargetIsSkippedAndTheRestGoesOn)
{
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    int aUpdates = 0;
    auto seq = Tweens::NewSequence();
    auto ta = Tweens::LocalMove(a->transform(), glm::vec3(1, 0, 0), 1.0f);
    ta->OnUpdate([&] { ++aUpdates; });
    seq->Append(ta).Join(
        Tweens::LocalMove(b->transform(), glm::vec3(2, 0, 0), 1.0f)->SetEase(Ease::Linear).shared_from_this());
    Frames(2);
    Object::DestroyImmediate(a);
    // Taken after the target is destroyed, so the comparison below catches even one further
    // update.
    int before = aUpdates;
    // 12 frames make 1.5 s, enough for the 1 s sequence to finish with b at its end although a's
    // tween is dead.
    Frames(10);
    EXPECT_EQ(aUpdates, before);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 2.0f);
    EXPECT_FALSE(seq->IsActive());

    // The sequence's own target going away kills it and its children silently.
    GameObject* owner = GameObject::Create("owner");
    float v = 0.0f;
    int done = 0;
    auto s2 = Tweens::NewSequence(owner);
    // The value tween is given no target of its own, so only the sequence bound to owner can stop
    // it.
    s2->Append(Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; })).OnComplete([&] { ++done; });
    Frames(2);
    float seen = v;
    Object::DestroyImmediate(owner);
    Frames(10);
    EXPECT_FLOAT_EQ(v, seen);
    EXPECT_EQ(done, 0);
}

TEST_F(SequenceTest, KillCompleteDrivesChildrenToTheirEnds)
{
    GameObject* go = GameObject::Create("x");
    Transform* t = go->transform();
    int calls = 0;
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::LocalMove(t, glm::vec3(1, 0, 0), 1.0f))
        .AppendCallback([&] { ++calls; })
        .Append(Tweens::Scale(t, 3.0f, 1.0f));
    // Only 0.125 s has run, so Complete() must finish the move, fire the callback and run the
    // scale, which had not begun.
    Frames(1);
    seq->Complete();
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(t->localScale().z, 3.0f);
    EXPECT_EQ(calls, 1);
    // Locked once started: late additions are ignored.
    auto late = Tweens::Scale(t, 9.0f, 1.0f);
    seq->Append(late);
    EXPECT_EQ(late->sequence(), nullptr);
}

}  // namespace
