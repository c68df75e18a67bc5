#include "app/startup/Exec.h"

void Exec::asyncAnd(std::vector<Step> steps, Finish onFinish)
{
    mFuncArray = std::move(steps);
    mOnFinish = std::move(onFinish);
    mLastResult = true;
    next();
}

void Exec::next()
{
    if (mLastResult && mCurIndex + 1 < static_cast<int>(mFuncArray.size())) {
        ++mCurIndex;
        const unsigned attempt = ++mAttempt;
        // Copy: the step may reset the runner while it runs.
        Step step = mFuncArray[mCurIndex];
        step([this, attempt](bool success) {
            // A step that calls back twice, or an attempt replaced by a retry, is ignored.
            if (attempt != mAttempt) {
                return;
            }
            ++mAttempt;
            mLastResult = success;
            next();
        });
        return;
    }
    if (mOnFinish) {
        Finish finish = mOnFinish;
        finish(mLastResult, mCurIndex);
    }
}

void Exec::again()
{
    if (mCurIndex >= 0) {
        --mCurIndex;
    }
    mLastResult = true;
}

void Exec::onFinishOne(bool success)
{
    mLastResult = success;
    next();
}

void Exec::reset()
{
    mFuncArray.clear();
    mOnFinish = nullptr;
    mLastResult = false;
    mCurIndex = -1;
    ++mAttempt;
}
