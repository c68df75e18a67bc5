/*
 * Lets one re-login run at a time: OnCode205 claims the slot, and a success or giving up must
 * release it.
 */
#include "data/net/ReloginPace.h"

#include <algorithm>

std::optional<double> ReloginPace::OnCode205(double now)
{
    if (mOnItsWay) return std::nullopt;
    mOnItsWay = true;
    if (!mSucceededSinceAnswer || now - mSucceededAt >= kQuietSeconds) return 0.0;
    const double wait = mBackOff;
    // Successive waits run 1, 2, 4, 8, 16, 32, then 60, since 64 is capped.
    mBackOff = std::min(mBackOff * 2.0, kLongestBackOff);
    return wait;
}

void ReloginPace::OnReloginSucceeded(double now)
{
    mOnItsWay = false;
    mSucceededSinceAnswer = true;
    mSucceededAt = now;
}

void ReloginPace::OnReloginGaveUp()
{
    mOnItsWay = false;
}

void ReloginPace::OnCommandAnswered()
{
    mSucceededSinceAnswer = false;
    mBackOff = kFirstBackOff;
}
