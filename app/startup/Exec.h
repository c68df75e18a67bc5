#pragma once

#include <functional>
#include <vector>

/// Runs asynchronous steps strictly one after another: each step gets a completion callback with
/// a success flag and the next step starts from inside that callback. A failed step stops the
/// run; `again` + `next` run the failed step once more and continue from there. No time-outs.
class Exec {
public:
    using Done = std::function<void(bool)>;
    using Step = std::function<void(Done)>;
    using Finish = std::function<void(bool success, int lastIndex)>;

    /// Stores the steps and the finish handler and starts the first step inside the call.
    void asyncAnd(std::vector<Step> steps, Finish onFinish);
    /// Runs the step after curIndex when the last one succeeded; otherwise reports to onFinish.
    void next();
    /// Steps curIndex back by one and clears the failure, so that `next` reruns the failed step.
    void again();
    /// Same as a step's callback: stores the flag and calls `next`.
    void onFinishOne(bool success);
    /// Forgets the steps and the handler; curIndex back to -1.
    void reset();

    int curIndex() const { return mCurIndex; }
    bool lastResult() const { return mLastResult; }
    int stepCount() const { return static_cast<int>(mFuncArray.size()); }

private:
    std::vector<Step> mFuncArray;
    Finish mOnFinish;
    bool mLastResult = false;
    int mCurIndex = -1;
    // Bumped whenever a step starts, so a stale callback of an earlier attempt does nothing.
    unsigned mAttempt = 0;
};
