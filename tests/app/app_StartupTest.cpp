// Start-up pieces that need no scene: the step runner, the local reminders, the start bar texts.

#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/NativeUtil.h"
#include "app/startup/Exec.h"
#include "app/startup/Main.h"
#include "framework/ui/windows/StartWin.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Steps that log their runs and either answer at once or keep their callback for later.
struct Script {
    // One entry per run, failed runs included, so a retried step shows up again.
    std::vector<std::string> log;
    // Answers held back by the async steps, oldest first; a test calls one to let the waiting step
    // finish.
    std::vector<Exec::Done> pending;
    std::vector<int> failuresLeft;  // per step: how many runs fail before one succeeds
    std::vector<bool> async;

    // The steps point back at this Script, so it must stay alive and in place while an Exec may
    // still run them.
    std::vector<Exec::Step> Steps(int n)
    {
        // resize keeps what a test set beforehand and fills in only the missing entries: steps
        // succeed and answer at once unless told otherwise.
        failuresLeft.resize(n, 0);
        async.resize(n, false);
        std::vector<Exec::Step> steps;
        for (int i = 0; i < n; ++i) {
            steps.push_back([this, i](Exec::Done done) {
                log.push_back("run " + std::to_string(i));
                // The outcome is fixed when the step runs, not when its callback is called. With 2
                // failures left, runs one and two fail and count down to 0, and the third
                // succeeds.
                const bool ok = failuresLeft[i] == 0;
                if (!ok) {
                    --failuresLeft[i];
                }
                if (async[i]) {
                    // The stored callback ignores the bool it is given and reports the outcome
                    // fixed above; the test only chooses the moment.
                    pending.push_back([done, ok](bool) { done(ok); });
                } else {
                    done(ok);
                }
            });
        }
        return steps;
    }
};

}  // namespace

TEST(AppExec, RunsStepsInOrderAndReportsTheLastIndex)
{
    Script s;
    Exec exec;
    std::vector<std::string> finishes;
    s.async = {false, true, false};
    exec.asyncAnd(s.Steps(3),
                  [&](bool ok, int index) { finishes.push_back((ok ? "ok " : "fail ") + std::to_string(index)); });
    // The first step ran inside asyncAnd; the second waits for its callback.
    EXPECT_EQ(s.log, (std::vector<std::string>{"run 0", "run 1"}));
    // The finish callback must stay silent while any step is still waiting.
    EXPECT_TRUE(finishes.empty());
    ASSERT_EQ(s.pending.size(), 1u);
    s.pending[0](true);
    // Answering step 1 runs step 2 within the same call, and its immediate answer finishes the
    // sequence with index 2, the last step's.
    EXPECT_EQ(s.log, (std::vector<std::string>{"run 0", "run 1", "run 2"}));
    EXPECT_EQ(finishes, (std::vector<std::string>{"ok 2"}));
}

TEST(AppExec, FailedStepStopsAndRetryRunsThatStepOnly)
{
    Script s;
    Exec exec;
    std::vector<std::string> finishes;
    s.Steps(4);
    s.failuresLeft = {0, 0, 2, 0};  // step 2 fails twice
    exec.asyncAnd(s.Steps(4),
                  [&](bool ok, int index) { finishes.push_back((ok ? "ok " : "fail ") + std::to_string(index)); });
    EXPECT_EQ(finishes, (std::vector<std::string>{"fail 2"}));
    // The index stays on the failed step; this is what lets a retry start there.
    EXPECT_EQ(exec.curIndex(), 2);
    // again() followed by next() gives one more run of the failed step. This one uses up the
    // second failure, so the finish callback reports "fail 2" a second time.
    exec.again();
    exec.next();
    EXPECT_EQ(finishes, (std::vector<std::string>{"fail 2", "fail 2"}));
    exec.again();
    exec.next();
    // Step 2 appears three times: the first run and two retries. Steps 0 and 1 are not repeated,
    // and step 3 starts only once step 2 has succeeded.
    EXPECT_EQ(s.log, (std::vector<std::string>{"run 0", "run 1", "run 2", "run 2", "run 2", "run 3"}));
    EXPECT_EQ(finishes.back(), "ok 3");
}

TEST(AppExec, StaleOrRepeatedCallbacksDoNothing)
{
    Exec exec;
    std::vector<Exec::Done> kept;
    int runs1 = 0, finishes = 0;
    exec.asyncAnd({[&](Exec::Done done) { kept.push_back(done); },
                   [&](Exec::Done done) {
                       ++runs1;
                       done(true);
                   }},
                  [&](bool, int) { ++finishes; });
    // The first answer runs step 1, which answers at once, so the whole sequence has finished
    // before the second, repeated answer arrives.
    kept[0](true);
    kept[0](true);  // a step that answers twice must not skip or rerun steps
    EXPECT_EQ(runs1, 1);
    EXPECT_EQ(finishes, 1);
}

TEST(AppExec, NoStepsFinishesAtOnceAndResetClears)
{
    Exec exec;
    // A start value no result here can equal, so the -1 below proves the callback was called.
    int index = 99;
    exec.asyncAnd({}, [&](bool ok, int i) {
        EXPECT_TRUE(ok);
        index = i;
    });
    EXPECT_EQ(index, -1);
    exec.reset();
    EXPECT_EQ(exec.curIndex(), -1);
    // The empty run reported success, so false here shows that reset() clears the result too.
    EXPECT_FALSE(exec.lastResult());
    EXPECT_EQ(exec.stepCount(), 0);
}

TEST(AppStartupNotify, OfflineReminderDelayByLocalHour)
{
    // From 8:00 up to but not including 18:00 the delay is two hours, 7,200,000 ms; at the other
    // hours listed it runs to the next 10:00. 20:30 gives 13.5 h, or 48,600,000 ms; 17:59 and
    // 18:00 pin the evening edge.
    struct Case {
        int hour, minute;
        int64_t ms;
    } cases[] = {
        {20, 30, 48600000},  // 10:00 the next day
        {7, 15, 9900000},    // 10:00 the same day
        {12, 0, 7200000},   {8, 0, 7200000}, {17, 59, 7200000}, {18, 0, 57600000}, {0, 0, 36000000},
    };
    for (const Case& c : cases) {
        engine::DateTime now(2024, 3, 5, c.hour, c.minute, 0);
        EXPECT_EQ(Main::OfflineNotifyDelayMs(now), c.ms) << c.hour << ":" << c.minute;
    }
}

TEST(AppStartWin, BarTextAndGunOpacity)
{
    // The opacities follow |1 - 2 * value|: full at both ends and zero at the middle, so 0.375
    // gives 0.25. The values are exact in binary, which keeps rounding out of the expected texts.
    struct Case {
        float value;
        const char* text;
        float alpha;
    } cases[] = {
        {0.0f, "0.00%", 1.0f},  {0.25f, "25.00%", 0.5f}, {0.375f, "37.50%", 0.25f},
        {0.5f, "50.00%", 0.0f}, {0.75f, "75.00%", 0.5f}, {1.0f, "100.00%", 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartWin::PercentText(c.value), c.text);
        EXPECT_FLOAT_EQ(StartWin::GunAlpha(c.value), c.alpha) << c.value;
    }
}

namespace {

/// The phone's notification helper, recording what the start-up schedules.
class NotifyRecorder : public engine::JavaClass {
public:
    struct Call {
        std::string what;  // "add" or "remove"
        int id;
        std::string title, content;
        // -1 for a removal, or for an add that came without a fourth argument.
        int64_t fireMs;
    };
    std::vector<Call> calls;

    // Taking NativeUtil's own class name is what routes its calls to this recorder once it is
    // registered.
    NotifyRecorder() : engine::JavaClass(NativeUtil::kClassName) {}
    std::shared_ptr<engine::JavaInstance> NewInstance(const engine::Args&) override
    {
        // shared_from_this needs the recorder to be owned by a shared_ptr already, so create it
        // with make_shared, not on the stack.
        return std::make_shared<engine::JavaInstance>(shared_from_this());
    }
    bool CallStatic(std::string_view method, const engine::Args& args, engine::Value&) override
    {
        if (method == "AddNotify") {
            calls.push_back({"add", engine::ArgInt(args, 0), engine::ArgString(args, 1), engine::ArgString(args, 2),
                             args.size() > 3 ? args[3].AsInt64() : -1});
            return true;
        }
        if (method == "RemoveNotify") {
            calls.push_back({"remove", engine::ArgInt(args, 0), "", "", -1});
            return true;
        }
        // Other methods are reported as not handled and leave no entry in calls.
        return false;
    }
    // Reduces the calls to their kind and id, so order can be compared apart from texts and times.
    std::vector<std::string> Sequence() const
    {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            out.push_back(c.what + " " + std::to_string(c.id));
        }
        return out;
    }
};

/// A headless clock at a local wall-clock time, the recorder behind NativeUtil, a small
/// language table and a Main whose start-up never runs (no frame is stepped).
struct NotifyWorld {
    std::shared_ptr<NotifyRecorder> recorder = std::make_shared<NotifyRecorder>();
    std::unique_ptr<engine::HeadlessHost> host;
    std::map<std::string, std::string> texts = {
        {"KEY_Noti_SignIn_Title", "签到"},
        {"KEY_Noti_SignIn_Content", "今天的奖励"},
        {"KEY_Noti_OfflineGold_Title", "金库"},
        {"KEY_Noti_OfflineGold_Content", "赚了{0}金币，{0}!"},
    };
    // The hooks read this flag and the average through the world when they are called, so a test
    // may change both after construction.
    bool languageLoaded = true;
    // An empty optional stands for an economy that cannot give an output yet.
    std::optional<engine::Decimal> average = engine::Decimal(100);
    // Not owned here: the component belongs to its game object.
    Main* main = nullptr;

    explicit NotifyWorld(engine::DateTime localNow)
    {
        engine::Runtime::Reset();
        engine::HeadlessOptions options;
        // With no offset the UTC ticks below are also the local time.
        options.localOffsetMinutes = 0;
        options.startUtcTicks = localNow.Ticks();
        host = std::make_unique<engine::HeadlessHost>(options);
        engine::JavaBridge::ClearClasses();
        engine::JavaBridge::RegisterClass(recorder);
        NativeUtil::ResetForTests();
        NativeUtil::Init();
        // The table hands out pointers into texts, so it must not outlast this world; the
        // destructor takes it away.
        LanguageUtil::SetTable([this](const std::string& key) -> const std::string* {
            auto it = texts.find(key);
            return it == texts.end() ? nullptr : &it->second;
        });
        StartupHooks hooks;
        hooks.isLanguageLoaded = [this] { return languageLoaded; };
        hooks.averageOutputWithPrivilege = [this] { return average; };
        Main::SetHooks(hooks);
        main = engine::GameObject::Create("Main")->AddComponent<Main>();
    }
    ~NotifyWorld()
    {
        // The hooks and the language table capture this world, so all process-wide state is put
        // back before its members go.
        engine::Runtime::Reset();
        host.reset();
        LanguageUtil::SetTable(nullptr);
        NativeUtil::ResetForTests();
        engine::JavaBridge::ClearClasses();
        Main::SetHooks(DefaultStartupHooks());
    }
    // Expected times pass through NativeUtil's own conversion, so the tests compare dates and do
    // not check the conversion itself.
    static int64_t Ms(const engine::DateTime& t) { return NativeUtil::FireTimeMs(t); }
};

// Each id is removed just before it is added. Ids 2 to 8 are the seven sign-in days; the gold
// reminder, id 1, comes last, and the tests below rely on that place.
const std::vector<std::string> kFullSequence = {"remove 2", "add 2", "remove 3", "add 3", "remove 4", "add 4",
                                                "remove 5", "add 5", "remove 6", "add 6", "remove 7", "add 7",
                                                "remove 8", "add 8", "remove 1", "add 1"};

}  // namespace

TEST(AppStartupNotify, SignInRemindersStartAtTheNextNoon)
{
    struct Case {
        int hour, minute;
        // Noon itself counts as past: 11:59 still gets the 5th, 12:00 gets the 6th.
        int firstDay;  // day of March of the first reminder
    } cases[] = {{10, 30, 5}, {11, 59, 5}, {12, 0, 6}, {23, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        NotifyWorld world(engine::DateTime(2024, 3, 5, c.hour, c.minute, 0));
        world.main->ScheduleNotifications();
        ASSERT_EQ(world.recorder->Sequence(), kFullSequence);
        for (int d = 0; d <= 6; ++d) {
            // Adds sit at the odd positions, each after its removal: day 0 is call 1 with id 2,
            // day 6 is call 13 with id 8.
            const auto& add = world.recorder->calls[static_cast<size_t>(2 * d + 1)];
            EXPECT_EQ(add.id, d + 2);
            EXPECT_EQ(add.title, "签到");
            EXPECT_EQ(add.content, "今天的奖励");
            EXPECT_EQ(add.fireMs, NotifyWorld::Ms(engine::DateTime(2024, 3, c.firstDay, 12, 0, 0).AddDays(d)));
        }
    }
}

TEST(AppStartupNotify, OfflineReminderFillsEveryPlaceholderWithTheExpectedGold)
{
    NotifyWorld world(engine::DateTime(2024, 3, 5, 10, 30, 0));
    world.main->ScheduleNotifications();
    // Eight reminders, two calls each; the gold reminder's add is the last.
    ASSERT_EQ(world.recorder->calls.size(), 16u);
    const auto& add = world.recorder->calls.back();
    EXPECT_EQ(add.id, 1);
    EXPECT_EQ(add.title, "金库");
    // 100 a second over the 2 h delay, five times over.
    const std::string gold = "3.6M";
    // 100 * 7,200 s * 5 = 3,600,000, shown as 3.6M. The text holds the placeholder twice, so
    // replacing only the first would fail here.
    EXPECT_EQ(add.content, "赚了" + gold + "金币，" + gold + "!");
    EXPECT_EQ(add.fireMs, NotifyWorld::Ms(engine::DateTime(2024, 3, 5, 12, 30, 0)));

    // In the evening the reminder waits for 10:00 the next day.
    NotifyWorld evening(engine::DateTime(2024, 3, 5, 20, 30, 0));
    evening.main->ScheduleNotifications();
    ASSERT_FALSE(evening.recorder->calls.empty());
    EXPECT_EQ(evening.recorder->calls.back().fireMs, NotifyWorld::Ms(engine::DateTime(2024, 3, 6, 10, 0, 0)));
}

TEST(AppStartupNotify, NothingScheduledWithoutLanguageAndNoGoldReminderWithoutTheEconomy)
{
    NotifyWorld noLanguage(engine::DateTime(2024, 3, 5, 10, 30, 0));
    noLanguage.languageLoaded = false;
    noLanguage.main->ScheduleNotifications();
    // Not even a removal is sent.
    EXPECT_TRUE(noLanguage.recorder->calls.empty());

    // This world takes over the process-wide hooks, table and recorder class, so the earlier
    // world's Main must not be used from here on.
    NotifyWorld noEconomy(engine::DateTime(2024, 3, 5, 10, 30, 0));
    noEconomy.average.reset();
    noEconomy.main->ScheduleNotifications();
    const auto seq = noEconomy.recorder->Sequence();
    // Only the final pair, "remove 1" and "add 1", is missing; the 14 sign-in calls do not depend
    // on the economy.
    EXPECT_EQ(seq, std::vector<std::string>(kFullSequence.begin(), kFullSequence.end() - 2));
}
