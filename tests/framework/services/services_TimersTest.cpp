// Timer service frame rules, the tick list, the per-frame driver and delayed actions.
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GlobalCoroutine.h"
#include "framework/services/GlobalTick.h"
#include "framework/util/NativeUtil.h"
#include "framework/services/TimerManager.h"
#include "framework/tick/GlobalTicker.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::HeadlessHost;
using engine::HeadlessOptions;

// Drives timers, ticks, pause events and delayed actions frame by frame through a headless host
// and compares what ran, and in which frame, with worked-out values. A test calls MakeHost with a
// fixed frame time, registers its callbacks and then steps the host, so elapsed time is simply
// steps times frame time. The event manager and the ticker are process-wide and are emptied before
// and after a test. The host is optional and is released before the runtime is reset.
class ServicesFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        Tessel::GameTick::GlobalTicker::Instance().Clear();
    }
    void TearDown() override
    {
        host.reset();
        engine::Runtime::Reset();
        EventManger::Instance().Uninit();
        Tessel::GameTick::GlobalTicker::Instance().Clear();
    }
    HeadlessHost& MakeHost(double frameTime)
    {
        HeadlessOptions options;
        options.frameTime = frameTime;
        // make_unique builds the new host before the assignment destroys an old one. A test that
        // needs a second host resets the first beforehand, as the frame table does after each row.
        host = std::make_unique<HeadlessHost>(options);
        return *host;
    }
    std::unique_ptr<HeadlessHost> host;
};

/// Frames (1-based, counted by the test) in which a timer's completion ran.
struct FireLog {
    std::vector<int> frames;
    std::vector<float> times;
    // Taken when the log is constructed, so a FireLog has to be created after the host and before
    // the first step; the first step then counts as frame 1.
    uint64_t base = engine::Time::frameCount();
    int Now() const { return static_cast<int>(engine::Time::frameCount() - base); }
};

struct TimerRow {
    const char* name;
    double frameTime;
    int frames;
    // Sets up the scenario before frame 1; `at(frame)` runs after that frame.
    std::function<void(FireLog&, std::function<void(int, std::function<void()>)> after)> script;
    // Empty means the timer must not fire in any of the `frames` steps.
    std::vector<int> expectedFrames;
};

TEST_F(ServicesFrameTest, TimerFrameTable)
{
    // Asks for the manager on each use instead of keeping a pointer, because the runtime is reset
    // between rows.
    auto tm = [] { return TimerManager::Instance(); };
    // A timer fires in the first pass where the elapsed time reaches its duration. In the first
    // row 0.6 s at 0.25 s per frame gives 0.25, 0.5, 0.75, so it fires in frame 3.
    const TimerRow rows[] = {
        {"one-shot fires in the first pass whose time has come",
         0.25,
         8,
         [&](FireLog& log, auto) { tm()->Register(0.6f, [&log] { log.frames.push_back(log.Now()); }); },
         {3}},
        {"looped timer restarts from the firing frame, lateness adds up",
         0.3,
         12,
         [&](FireLog& log, auto) {
             // With 0.3 s frames the first firing is at 1.2 s, and the next second is counted from
             // there: due at 2.2, fired at 2.4, then due at 3.4, fired at 3.6. That is frames 4, 8
             // and 12; counting from the ideal times 2.0 and 3.0 would give 4, 7 and 10.
             tm()->Register(
                 1.0f,
                 [&log] {
                     log.frames.push_back(log.Now());
                     log.times.push_back(engine::Time::time());
                 },
                 {}, true);
         },
         {4, 8, 12}},
        {"real-time timer runs while the time scale is 0",
         0.25,
         6,
         [&](FireLog& log, auto) {
             engine::Time::SetTimeScale(0.0f);
             // The last argument selects real time, which still advances 0.25 s per frame here, so
             // 1.0 s is reached exactly in frame 4.
             tm()->Register(
                 1.0f, [&log] { log.frames.push_back(log.Now()); }, {}, false, true);
         },
         {4}},
        {"game-time timer is frozen at time scale 0",
         0.25,
         12,
         [&](FireLog& log, auto) {
             engine::Time::SetTimeScale(0.0f);
             // Twelve frames are 3 s of real time, three times the duration, yet game time stays
             // put.
             tm()->Register(1.0f, [&log] { log.frames.push_back(log.Now()); });
         },
         {}},
        {"pausing for 3 s moves the firing 3 s later",
         0.25,
         24,
         [&](FireLog& log, auto after) {
             // Left alone this would fire in frame 8. It is paused after frame 2 and resumed after
             // frame 14, twelve frames or 3 s later, so it fires in frame 20.
             auto t = tm()->Register(2.0f, [&log] { log.frames.push_back(log.Now()); });
             after(2, [t, tm] { tm()->PuaseTimer(t); });
             after(14, [t, tm] {
                 // Two frames of 0.25 s ran before the pause; the twelve paused frames add
                 // nothing.
                 EXPECT_NEAR(t->GetTimeElapsed(), 0.5f, 1e-5f);
                 tm()->ResumeTimer(t);
             });
         },
         {20}},
        {"cancelling in the registration frame keeps it from ever running",
         0.25,
         8,
         [&](FireLog& log, auto) {
             // A zero duration would fire in the very first pass, so an empty log shows that the
             // cancel took effect while the timer was still waiting to join.
             auto t = tm()->Register(0.0f, [&log] { log.frames.push_back(log.Now()); });
             tm()->CancelTimer(t);
             EXPECT_TRUE(t->isCancelled());
             EXPECT_EQ(tm()->WaitingCount(), 0);
         },
         {}},
        {"a timer registered inside a pass joins at the next one",
         0.25,
         4,
         [&](FireLog& log, auto) {
             tm()->Register(0.0f, [&log, tm] {
                 log.frames.push_back(log.Now());
                 // Adding 100 tells the inner timer from the outer one: 102 means the inner one
                 // ran in frame 2, not in the pass that registered it.
                 tm()->Register(0.0f, [&log] { log.frames.push_back(100 + log.Now()); });
             });
         },
         {1, 102}},
        {"CancelAllTimers ends running timers and forgets waiting ones",
         0.25,
         10,
         [&](FireLog& log, auto after) {
             tm()->Register(1.0f, [&log] { log.frames.push_back(1); });
             tm()->Register(
                 1.0f, [&log] { log.frames.push_back(2); }, {}, true);
             after(1, [&log, tm] {
                 // Registered between two passes, so it is still waiting while the two timers
                 // above have already joined. The counts below cover both lists before and after
                 // the cancel.
                 tm()->Register(0.0f, [&log] { log.frames.push_back(3); });
                 EXPECT_EQ(tm()->RunningCount(), 2);
                 EXPECT_EQ(tm()->WaitingCount(), 1);
                 tm()->CancelAllTimers();
                 EXPECT_EQ(tm()->RunningCount(), 0);
                 EXPECT_EQ(tm()->WaitingCount(), 0);
             });
         },
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Runtime::Reset();
        HeadlessHost& h = MakeHost(row.frameTime);
        FireLog log;
        std::map<int, std::vector<std::function<void()>>> actions;
        // Only stores the action under its frame number; the loop below runs it once that frame's
        // step has finished.
        row.script(log, [&](int frame, std::function<void()> fn) { actions[frame].push_back(std::move(fn)); });
        for (int f = 1; f <= row.frames; ++f) {
            h.Step();
            // Indexing a frame without actions adds an empty list, so nothing runs for it.
            for (auto& fn : actions[f]) {
                fn();
            }
        }
        EXPECT_EQ(log.frames, row.expectedFrames);
        // Only the looped row records times, so this block is skipped for the others.
        if (!log.times.empty()) {
            ASSERT_EQ(log.times.size(), 3u);
            EXPECT_NEAR(log.times[0], 1.2f, 1e-4f);
            EXPECT_NEAR(log.times[1], 2.4f, 1e-4f);
            EXPECT_NEAR(log.times[2], 3.6f, 1e-4f);
        }
        // Two rows leave the scale at 0; the following row must start at normal speed.
        engine::Time::SetTimeScale(1.0f);
        host.reset();
    }
}

TEST_F(ServicesFrameTest, UpdateCallbackSeesExactlyTheDurationBeforeCompletion)
{
    HeadlessHost& h = MakeHost(0.25);
    std::vector<std::string> order;
    auto t = TimerManager::Instance()->Register(
        0.6f, [&] { order.push_back("complete"); },
        [&](float elapsed) { order.push_back("update " + std::to_string(elapsed)); });
    // Frames 1 and 2 report 0.25 and 0.5. Frame 3 stands at 0.75 but reports the duration, 0.6,
    // and then completes. Frame 4 adds nothing, which makes four entries.
    h.Step(4);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "update " + std::to_string(0.25f));
    EXPECT_EQ(order[2], "update " + std::to_string(0.6f));
    EXPECT_EQ(order[3], "complete");
    EXPECT_TRUE(t->isCompleted());
    EXPECT_TRUE(t->isDone());
    EXPECT_FLOAT_EQ(t->GetRatioComplete(), 1.0f);
    EXPECT_EQ(TimerManager::Instance()->RunningCount(), 0);
}

TEST_F(ServicesFrameTest, CancellingAPausedTimerClearsThePauseAndEndsIt)
{
    HeadlessHost& h = MakeHost(0.25);
    auto* tm = TimerManager::Instance();
    auto t = tm->Register(1.0f, [] { FAIL() << "cancelled timer fired"; });
    h.Step(2);
    tm->PuaseTimer(t);
    EXPECT_TRUE(t->isPaused());
    tm->CancelTimer(t);
    EXPECT_FALSE(t->isPaused());
    EXPECT_TRUE(t->isCancelled());
    EXPECT_NEAR(t->GetTimeElapsed(), 0.5f, 1e-5f);
    // Eight more frames take the clock to 2.5 s, well past the 1.0 s at which the timer would have
    // fired.
    h.Step(8);
    // A timer the service no longer holds is ignored.
    tm->ResumeTimer(t);
    tm->CancelTimer(t);
    EXPECT_EQ(tm->RunningCount(), 0);
}

TEST_F(ServicesFrameTest, OwnerDestructionEndsTheTimerWithoutFiring)
{
    HeadlessHost& h = MakeHost(0.25);
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    // Any component will do as the owner; nothing here depends on its being a GlobalTick.
    auto* ownerComp = owner->AddComponent<GlobalTick>();
    int updates = 0;
    auto t = TimerManager::Instance()->Register(
        1.0f, [] { FAIL() << "owner is gone"; }, [&](float) { ++updates; }, false, false, ownerComp);
    h.Step(2);
    EXPECT_EQ(updates, 2);
    engine::Object::Destroy(owner);
    EXPECT_FALSE(t->isDone());  // the destroy happens at the end of the frame
    h.Step();
    EXPECT_TRUE(t->isOwnerDestroyed());
    EXPECT_TRUE(t->isDone());
    // The owner survives until the end of the third frame, so that frame may still have sent an
    // update. The count is taken here rather than assumed to be 2.
    const int updatesWhenGone = updates;
    h.Step(6);  // past the fire time
    EXPECT_EQ(updates, updatesWhenGone);
    EXPECT_EQ(TimerManager::Instance()->RunningCount(), 0);
}

TEST_F(ServicesFrameTest, ApplicationPauseAndResumeBecomeEvents)
{
    HeadlessHost& h = MakeHost(0.25);
    // The result is not used; the call makes sure the manager exists before the pause.
    TimerManager::Instance();
    std::string seen;
    int owner = 0;
    // The address of `owner` and the number form the handler's key, so the two handlers get
    // different numbers.
    EventManger::Instance().Register(EventName::EVENT_APPLICATION_PAUSE,
                                     EventFunc::Keyed(&owner, 1, [&](const engine::Args&) { seen += "P"; }));
    EventManger::Instance().Register(EventName::EVENT_APPLICATION_RESUME,
                                     EventFunc::Keyed(&owner, 2, [&](const engine::Args&) { seen += "R"; }));
    h.Step();
    h.PauseFor(30.0);
    h.Step();
    EXPECT_EQ(seen, "PR");
}

TEST_F(ServicesFrameTest, TickListJoinsAtTheNextTickAndPassesItsArguments)
{
    using Tessel::GameTick::GlobalTicker;
    auto& ticker = GlobalTicker::Instance();
    std::vector<std::string> calls;
    ticker.BeginTick([&] {
        calls.push_back("0");
        // True whenever the list was empty before this callback, so it holds again after the
        // clear() below and a second inner callback is registered then.
        if (calls.size() == 1) {
            ticker.BeginTick([&](float dt) { calls.push_back("1:" + std::to_string(dt)); });
        }
    });
    auto n = ticker.BeginTick(
        [&](const engine::Args& a) {
            // The bound value comes first and the tick's delta follows it, hence index 0 for
            // "fixed" and 1 for the time.
            calls.push_back("N:" + engine::ArgString(a, 0) + ":" + std::to_string(engine::ArgFloat(a, 1)));
        },
        engine::Value("fixed"));
    ticker.Tick(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "N:fixed:" + std::to_string(0.5f)}));
    calls.clear();
    ticker.EndTick(n);
    ticker.Tick(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "1:" + std::to_string(0.25f)}));
    // The first callback and the inner one that joined in this tick. The inner one registered
    // during this tick is still waiting and is not counted.
    EXPECT_EQ(ticker.Count(), 2);
}

/// Stand-in for the phone helper that records what reaches it.
class RecordingNativeClass : public engine::JavaClass {
public:
    // Takes the gateway's own class name, so NativeUtil::Init finds this class. The log is held by
    // reference and must outlive the registration.
    explicit RecordingNativeClass(std::vector<std::string>& log) : JavaClass(NativeUtil::kClassName), mLog(log) {}
    std::shared_ptr<engine::JavaInstance> NewInstance(const engine::Args&) override
    {
        // shared_from_this requires the class object to be owned by a shared_ptr, so it is created
        // with make_shared.
        return std::make_shared<engine::JavaInstance>(shared_from_this());
    }
    // Accepts any method name and reports success, dropping the arguments and leaving the result
    // as it was.
    bool CallStatic(std::string_view method, const engine::Args&, engine::Value&) override
    {
        mLog.emplace_back(method);
        return true;
    }

private:
    std::vector<std::string>& mLog;
};

TEST_F(ServicesFrameTest, GlobalTickRunsTicksThenForwardsEachBackRelease)
{
    HeadlessHost& h = MakeHost(0.25);
    std::vector<std::string> log;
    engine::JavaBridge::RegisterClass(std::make_shared<RecordingNativeClass>(log));
    NativeUtil::Init();
    engine::GameObject::Create("Main")->AddComponent<GlobalTick>();
    Tessel::GameTick::GlobalTicker::Instance().BeginTick([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.25f);
        log.emplace_back("tick");
    });
    h.Step();
    // Drops what Init and the first frame recorded, so only the back key's frames are compared.
    log.clear();
    h.PressBack();
    h.Step();  // key down
    h.Step();  // key released
    h.Step();
    // The first step sees the key down and only ticks. The second sees the release, and its Escape
    // comes after that frame's tick. The third shows that one release is forwarded once.
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "Escape", "tick"}));
    // The registered class refers to the local `log`, and the fixture's TearDown does not clear
    // the bridge, so it is done here.
    NativeUtil::ResetForTests();
    engine::JavaBridge::ClearClasses();
}

/// A request that finishes when the test says so.
class FakeRequest : public engine::AsyncOperation {};

TEST_F(ServicesFrameTest, DelayedActionsAndWebWaitsRunOnTheSurvivingHost)
{
    // No host: zero and negative delays still run at once, positive ones are lost.
    int ran = 0;
    CoroutineUtil::StartDelayExec(0.0f, [&] { ++ran; });
    CoroutineUtil::StartDelayExec(-3.0f, [&] { ++ran; });
    CoroutineUtil::StartDelayExec(1.0f, [&] { ran += 100; });
    // An empty action is accepted and does nothing.
    CoroutineUtil::StartDelayExec(0.0f, nullptr);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(CoroutineUtil::IsValid());
    EXPECT_FALSE(CoroutineUtil::StartCoroutine(CoroutineUtil::DelayExec(1.0f, {})));

    HeadlessHost& h = MakeHost(0.25);
    engine::GameObject::Create("GlobalCoroutine")->AddComponent<GlobalCoroutine>();
    ASSERT_TRUE(CoroutineUtil::IsValid());
    EXPECT_EQ(GlobalCoroutine::Instance()->gameObject()->scene(), engine::Runtime::dontDestroyOnLoadScene());

    std::vector<uint64_t> fired;
    const uint64_t start = engine::Time::frameCount();
    CoroutineUtil::StartDelayExec(1.0f, [&] { fired.push_back(engine::Time::frameCount() - start); });
    auto request = std::make_shared<FakeRequest>();
    std::shared_ptr<engine::AsyncOperation> answered;
    CoroutineUtil::StartWWW(request, [&](const std::shared_ptr<engine::AsyncOperation>& r) { answered = r; });
    // Three frames make 0.75 s, short of the 1.0 s delay; the next two steps pass it, and it fires
    // on the fourth frame.
    h.Step(3);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(answered, nullptr);
    request->Complete();
    h.Step(2);
    EXPECT_EQ(answered, request);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], 4u);

    // The host's destruction stops its routines and clears the host.
    CoroutineUtil::StartDelayExec(1.0f, [&] { ran += 1000; });
    engine::Object::Destroy(GlobalCoroutine::Instance()->gameObject());
    // Eight frames are 2 s, twice the delay. `ran` staying at 2 shows that neither this action nor
    // the one started without a host ever ran.
    h.Step(8);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(CoroutineUtil::IsValid());
}

}  // namespace
