// Start-up pieces that need no scene: the step runner, the reminder delay, the start bar texts.

#include "engine/data/DateTime.h"
#include "framework/startup/Exec.h"
#include "framework/startup/Main.h"
#include "framework/ui/windows/StartWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Steps that log their runs and either answer at once or keep their callback for later.
struct Script {
    std::vector<std::string> log;
    // Holds one wrapper for each run of an async step. The outcome was fixed when the step ran, so
    // the bool passed to a wrapper is ignored and only the moment of the call matters.
    std::vector<Exec::Done> pending;
    std::vector<int> failuresLeft;  // per step: how many runs fail before one succeeds
    std::vector<bool> async;

    // The steps capture `this` and read the vectors when they run, so the Script must stay in
    // place and outlive any Exec that still holds them. resize keeps values set beforehand and
    // fills up missing entries: an `async` of {false, true, false} survives Steps(3) unchanged.
    std::vector<Exec::Step> Steps(int n)
    {
        failuresLeft.resize(n, 0);
        async.resize(n, false);
        std::vector<Exec::Step> steps;
        for (int i = 0; i < n; ++i) {
            steps.push_back([this, i](Exec::Done done) {
                log.push_back("run " + std::to_string(i));
                // The outcome is read before the counter goes down, so a count of 2 gives fail,
                // fail, ok.
                const bool ok = failuresLeft[i] == 0;
                if (!ok) {
                    --failuresLeft[i];
                }
                if (async[i]) {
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
    exec.asyncAnd(s.Steps(3), [&](bool ok, int index) {
        finishes.push_back((ok ? "ok " : "fail ") + std::to_string(index));
    });
    // The first step ran inside asyncAnd; the second waits for its callback.
    EXPECT_EQ(s.log, (std::vector<std::string>{"run 0", "run 1"}));
    EXPECT_TRUE(finishes.empty());
    ASSERT_EQ(s.pending.size(), 1u);
    // Answers step 1. Step 2 is synchronous, so it runs inside this call and the finish callback
    // has already been called when it returns.
    s.pending[0](true);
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
    exec.asyncAnd(s.Steps(4), [&](bool ok, int index) {
        finishes.push_back((ok ? "ok " : "fail ") + std::to_string(index));
    });
    EXPECT_EQ(finishes, (std::vector<std::string>{"fail 2"}));
    // A failure leaves the index on the failed step, which is what lets a retry start there
    // instead of at step 0.
    EXPECT_EQ(exec.curIndex(), 2);
    // again() and next() together give one more run of step 2. The count goes 2, 1, 0: the first
    // run and the first retry fail, the second retry succeeds and the sequence moves on to step 3.
    exec.again();
    exec.next();
    EXPECT_EQ(finishes, (std::vector<std::string>{"fail 2", "fail 2"}));
    exec.again();
    exec.next();
    EXPECT_EQ(s.log, (std::vector<std::string>{"run 0", "run 1", "run 2", "run 2", "run 2", "run 3"}));
    EXPECT_EQ(finishes.back(), "ok 3");
}

TEST(AppExec, StaleOrRepeatedCallbacksDoNothing)
{
    Exec exec;
    std::vector<Exec::Done> kept;
    int runs1 = 0, finishes = 0;
    exec.asyncAnd({[&](Exec::Done done) { kept.push_back(done); }, [&](Exec::Done done) { ++runs1; done(true); }},
                  [&](bool, int) { ++finishes; });
    // Step 0 has merely stored its callback, so this call is what starts step 1, and step 1
    // answers at once and ends the sequence.
    kept[0](true);
    kept[0](true);  // a step that answers twice must not skip or rerun steps
    EXPECT_EQ(runs1, 1);
    EXPECT_EQ(finishes, 1);
}

TEST(AppExec, NoStepsFinishesAtOnceAndResetClears)
{
    Exec exec;
    // A start value that differs from the expected -1, so the check below also proves that the
    // finish callback ran.
    int index = 99;
    exec.asyncAnd({}, [&](bool ok, int i) {
        EXPECT_TRUE(ok);
        index = i;
    });
    EXPECT_EQ(index, -1);
    exec.reset();
    EXPECT_EQ(exec.curIndex(), -1);
    EXPECT_FALSE(exec.lastResult());
    EXPECT_EQ(exec.stepCount(), 0);
}

TEST(AppStartupNotify, OfflineReminderDelayByLocalHour)
{
    struct Case {
        int hour, minute;
        int64_t ms;
    } cases[] = {
        {20, 30, 48600000},  // 10:00 the next day
        {7, 15, 9900000},    // 10:00 the same day
        {12, 0, 7200000},
        {8, 0, 7200000},
        {17, 59, 7200000},
        {18, 0, 57600000},
        {0, 0, 36000000},
    };
    // From 18:00 until 08:00 the delay runs to the next 10:00: 20:30 gives 13.5 hours, or
    // 48,600,000 ms, and 07:15 gives 2 h 45 min, or 9,900,000 ms. From 08:00 through 17:59 it is a
    // flat two hours, 7,200,000 ms.
    for (const Case& c : cases) {
        engine::DateTime now(2024, 3, 5, c.hour, c.minute, 0);
        EXPECT_EQ(Main::OfflineNotifyDelayMs(now), c.ms) << c.hour << ":" << c.minute;
    }
}

TEST(AppStartWin, BarTextAndGunOpacity)
{
    struct Case {
        float value;
        const char* text;
        float alpha;
    } cases[] = {
        {0.0f, "0.00%", 1.0f}, {0.25f, "25.00%", 0.5f}, {0.375f, "37.50%", 0.25f},
        {0.5f, "50.00%", 0.0f}, {0.75f, "75.00%", 0.5f}, {1.0f, "100.00%", 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartWin::PercentText(c.value), c.text);
        // The expected values follow |1 - 2 * value|: fully opaque at both ends and invisible
        // halfway. For 0.375 that is 1 - 0.75 = 0.25.
        EXPECT_FLOAT_EQ(StartWin::GunAlpha(c.value), c.alpha) << c.value;
    }
}
