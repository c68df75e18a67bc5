/*
 * Checks when routines start, resume and stop relative to the frames of the runtime. Each test
 * starts coroutines on a host component, runs frames of a known length and reads counters or logs
 * that the coroutines write. StartRoutine runs the body at once up to its first wait, so the
 * counts below include one pass before any frame. The runtime is shared by all tests and is reset
 * around each of them, which keeps time and routines from leaking into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {

// Written by both the Host hooks and the routine in the first test, so that one list shows how
// they interleave.
std::vector<std::string> gLog;

class Host : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update | Hook::LateUpdate;
    void Update() override { gLog.push_back("Update"); }
    void LateUpdate() override { gLog.push_back("LateUpdate"); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting comes before the host is made, as the host must belong to the fresh runtime.
        // Time starts again too, which the sums of frame times in the tests depend on.
        Runtime::Reset();
        gLog.clear();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { Runtime::Reset(); }
    static void Frame(double dt = 0.1) { Runtime::Frame(dt); }
    Host* host = nullptr;
};

// The log is held by reference while the routine is suspended, so it has to outlive the routine.
// The same goes for the other coroutines here that take a reference.
Routine Steps(std::vector<std::string>& log)
{
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("next");
    co_await EndOfFrame{};
    log.push_back("end");
    co_await FixedStep{};
    log.push_back("fixed");
}

TEST_F(RoutineTest, NextFrameEndOfFrameAndFixedStepFitTheFrameOrder)
{
    // This frame also brings the total time to 0.10 s, from which the fixed step below is counted.
    Frame();  // host started
    gLog.clear();
    host->StartRoutine(Steps(gLog));
    EXPECT_EQ(gLog, (std::vector<std::string>{"begin"})) << "runs at once up to the first wait";
    // The total is now 0.11 s, short of the fixed step at 0.12 s, so the last wait carries over to
    // the next frame.
    Frame(0.01);
    // After Update, then at the end of the frame after LateUpdate.
    EXPECT_EQ(gLog, (std::vector<std::string>{"begin", "Update", "next", "LateUpdate", "end"}));
    gLog.clear();
    Frame(0.01);  // 0.12 s total: the fixed step at 0.12 runs first in this frame
    EXPECT_EQ(gLog, (std::vector<std::string>{"fixed", "Update", "LateUpdate"}));
    EXPECT_EQ(Runtime::routineCount(), 0u);
}

Routine Wait(double seconds, bool realtime, bool& done)
{
    if (realtime) co_await SecondsRealtime{seconds};
    else co_await Seconds{seconds};
    done = true;
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsOnly)
{
    bool game = false, real = false;
    host->StartRoutine(Wait(0.5, false, game));
    host->StartRoutine(Wait(0.5, true, real));
    Time::SetTimeScale(0.0f);
    // Ten frames of 0.1 s make 1 s of real time, well past the 0.5 s asked for, but add nothing to
    // game time at scale zero.
    for (int i = 0; i < 10; ++i) Frame(0.1);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 4; ++i) Frame(0.1);
    EXPECT_FALSE(game) << "0.4 s of game time";
    // The fifth frame at normal scale brings game time to 0.5 s, the deadline.
    Frame(0.1);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, SecondsFireAtTheFirstFrameAtOrPastTheDeadline)
{
    bool done = false;
    // Frames end at 0.1, 0.2 and 0.3 s; the deadline of 0.25 s falls between the last two, so the
    // wait ends at 0.3 s.
    host->StartRoutine(Wait(0.25, false, done));
    Frame(0.1);
    Frame(0.1);
    EXPECT_FALSE(done);
    Frame(0.1);
    EXPECT_TRUE(done);
    bool zero = false;
    host->StartRoutine(Wait(0.0, false, zero));
    EXPECT_FALSE(zero) << "a zero wait still waits for the next frame";
    Frame();
    EXPECT_TRUE(zero);
}

// Never ends by itself, so ticks tells how often it has run: once on start and once more for each
// frame it is alive.
Routine Forever(int& ticks)
{
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutineDiesWithItsHostOrDeactivation)
{
    int a = 0, b = 0, c = 0;
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    host->StartRoutine(Forever(a));
    other->StartRoutine(Forever(b));
    auto* third = GameObject::Create("third")->AddComponent<Host>();
    third->StartRoutine(Forever(c));
    Frame();
    EXPECT_EQ(a, 2);
    // Destroy takes effect only at the end of the frame, so this routine gets one more tick, from
    // 2 to 3.
    Object::Destroy(host->gameObject());
    other->gameObject()->SetActive(false);
    third->SetEnabled(false);  // disabling the component does not stop its routines
    Frame();
    Frame();
    EXPECT_EQ(a, 3) << "ran in the destroying frame, then stopped";
    EXPECT_EQ(b, 2) << "deactivation stops at once";
    // One tick on start and one for each of the three frames.
    EXPECT_EQ(c, 4);
    other->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(b, 2) << "reactivation does not restart";
    EXPECT_EQ(other->routineCount(), 0);
    // Starting on an inactive object starts nothing.
    other->gameObject()->SetActive(false);
    // The body does not even run up to its first wait, so b stays at 2.
    EXPECT_FALSE(other->StartRoutine(Forever(b)));
    EXPECT_EQ(b, 2);
}

TEST_F(RoutineTest, StopOneOrAll)
{
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(Forever(a));
    host->StartRoutine(Forever(b));
    Frame();
    host->StopRoutine(ha);
    Frame();
    // One tick on start plus one frame before the stop; the other routine also ran in the second
    // frame and has 3.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->StopAllRoutines();
    Frame();
    EXPECT_EQ(b, 3);
    host->StopRoutine(ha);  // stale handle: ignored
}

// The handle comes through a pointer because it is assigned only after StartRoutine returns, and
// by then the first pass has already run. Stopping on the second tick makes sure that it is filled
// in.
Routine SelfStopping(Host* h, RoutineHandle* self, int& ticks)
{
    for (;;) {
        ++ticks;
        if (ticks == 2) h->StopRoutine(*self);
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait)
{
    int ticks = 0;
    RoutineHandle h;
    h = host->StartRoutine(SelfStopping(host, &h, ticks));
    Frame();
    Frame();
    // Tick 1 comes on start and tick 2 in the first frame, where it stops itself; the second frame
    // adds nothing.
    EXPECT_EQ(ticks, 2);
}

Routine Child(std::vector<std::string>& log)
{
    log.push_back("child start");
    co_await NextFrame{};
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log)
{
    log.push_back("parent start");
    co_await Child(log);
    log.push_back("parent after child");
    co_await Child(log);
    log.push_back("parent end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToTheEndFirst)
{
    std::vector<std::string> log;
    host->StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // One frame ends the first child, resumes the parent and runs the second child up to its wait.
    // Going from one child to the next costs no extra frame.
    Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent after child", "child start"}));
    Frame();
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_EQ(Runtime::routineCount(), 0u);
}

TEST_F(RoutineTest, StoppingTheParentStopsTheAwaitedChild)
{
    std::vector<std::string> log;
    RoutineHandle h = host->StartRoutine(Parent(log));
    // The handle is that of the parent, which at this point is suspended inside the child. The
    // child must not go on alone and log its end.
    host->StopRoutine(h);
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
}

class Op : public AsyncOperation {};

// The shared pointer is taken by value, so the suspended routine keeps the operation alive itself.
Routine AwaitOp(std::shared_ptr<Op> op, std::vector<std::string>& log)
{
    log.push_back("waiting");
    co_await op;
    log.push_back("done at " + std::to_string(op->progress()));
}

TEST_F(RoutineTest, AwaitedOperationResumesOnceDone)
{
    std::vector<std::string> log;
    auto op = std::make_shared<Op>();
    int callbacks = 0;
    op->OnCompleted([&](AsyncOperation&) { ++callbacks; });
    host->StartRoutine(AwaitOp(op, log));
    op->SetProgress(0.5f);
    Frame();
    EXPECT_EQ(log.size(), 1u);
    // Callbacks run inside Complete; the waiting routine is given a frame to resume.
    op->Complete();
    EXPECT_EQ(callbacks, 1);
    op->Complete();
    EXPECT_EQ(callbacks, 1) << "completes once";
    Frame();
    EXPECT_EQ(log.back(), "done at 1.000000");
    int late = 0;
    op->OnCompleted([&](AsyncOperation&) { ++late; });
    EXPECT_EQ(late, 1) << "a callback added after completion runs at once";
    // Awaiting a finished operation does not suspend.
    std::vector<std::string> log2;
    host->StartRoutine(AwaitOp(op, log2));
    // Both entries are there without a frame having run.
    EXPECT_EQ(log2.size(), 2u);
}

// The predicate is moved into the awaited object, which lives on in the suspended routine. What
// the predicate captured by reference must still outlive the wait.
Routine WaitPred(std::function<bool()> p, bool until, bool& done)
{
    if (until) co_await Until{std::move(p)};
    else co_await While{std::move(p)};
    done = true;
}

TEST_F(RoutineTest, UntilAndWhile)
{
    int n = 0;
    bool untilDone = false, whileDone = false, immediate = false;
    host->StartRoutine(WaitPred([&] { return n >= 3; }, true, untilDone));
    host->StartRoutine(WaitPred([&] { return n < 2; }, false, whileDone));
    host->StartRoutine(WaitPred([] { return true; }, true, immediate));
    EXPECT_TRUE(immediate) << "a predicate already true does not wait";
    // With n = 2 the While wait ends, as 2 < 2 is false; with n = 3 the Until wait ends and the
    // loop stops.
    for (int i = 0; i < 5 && !untilDone; ++i) {
        ++n;
        Frame();
        if (n == 2) {
            EXPECT_TRUE(whileDone);
        }
        if (n < 3) {
            EXPECT_FALSE(untilDone);
        }
    }
    EXPECT_TRUE(untilDone);
}

Routine DestroysItsHost(Host* h, int& after)
{
    co_await NextFrame{};
    // The pointer h is dead after this line. The code below touches only the counter, which
    // belongs to the test and not to the host.
    Object::DestroyImmediate(h->gameObject());
    ++after;  // still runs up to the next wait; the host is gone
    co_await NextFrame{};
    ++after;
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnHostEndsSafely)
{
    int after = 0;
    // Taken before the host is destroyed, because the raw pointer cannot be tested afterwards.
    Ref<Host> ref(host);
    host->StartRoutine(DestroysItsHost(host, after));
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(after, 1);
    Frame();
    // Still 1: the routine was dropped at its wait after the destruction, so the second increment
    // is never reached.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Runtime::routineCount(), 0u);
}

}  // namespace
