/*
 * Plays child tweens and callbacks from one timeline that is itself a tween. The adding methods
 * store items with a start time, and Recompute stretches the duration and sorts them. Once
 * running, the base class calls Apply with an eased fraction, which becomes a time in seconds, and
 * DriveTo moves each child to its local position. All additions must come before the first step,
 * because DriveTo relies on a fixed item list.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {

Sequence::Sequence() : Tween(0.0f)
{
    // Timeline time is eased * length, so any other default ease would warp the timing of all
    // children.
    SetEase(Ease::Linear);
}

// A null t asks only whether the timeline is still open, as intervals and callbacks need. A tween
// must be fresh and unowned, since two drivers would fight over its position.
bool Sequence::CanAdd(const TweenPtr& t) const
{
    if (started()) return false;
    if (!t) return true;
    return t.get() != this && !t->mSequence && !t->mKilled && !t->mStarted;
}

void Sequence::AddAt(float start, TweenPtr t)
{
    // An endless child would make the timeline's length infinite. Setting mSequence makes the
    // child's own Step do nothing, so it is not advanced twice.
    if (t->mLoops < 0) t->mLoops = 1;
    t->mSequence = this;
    mItems.push_back(Item{std::move(t), std::max(0.0f, start), {}});
    Recompute();
}

Sequence& Sequence::Append(TweenPtr t)
{
    if (!t || !CanAdd(t)) return *this;
    // With A of 2 s appended, B of 1 s starts at 2; joining C of 3 s also starts it at 2, and the
    // next Append starts at 5. Intervals and callbacks leave mLastStart alone.
    mLastStart = duration();
    AddAt(mLastStart, std::move(t));
    return *this;
}

Sequence& Sequence::Join(TweenPtr t)
{
    if (!t || !CanAdd(t)) return *this;
    AddAt(mLastStart, std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (!CanAdd(nullptr)) return *this;
    SetDurationInternal(duration() + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(Callback cb)
{
    return InsertCallback(duration(), std::move(cb));
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback cb)
{
    if (!cb || !CanAdd(nullptr)) return *this;
    mItems.push_back(Item{nullptr, std::max(0.0f, atSeconds), std::move(cb)});
    Recompute();
    return *this;
}

void Sequence::Recompute()
{
    // Starting from the current duration keeps trailing intervals, which have no item. Child
    // lengths are read here, so set a child's delay and loops before adding it.
    float end = duration();
    for (const Item& item : mItems) end = std::max(end, item.start + (item.tween ? item.tween->fullDuration() : 0.0f));
    SetDurationInternal(end);
    // Time order, stable, so that the timeline drives earlier items first.
    std::stable_sort(mItems.begin(), mItems.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
}

void Sequence::Apply(float eased, int loop)
{
    const float length = duration();
    const float time = eased * length;
    if (loop != mLastLoop) {
        if (loopType() == LoopType::Yoyo) {
            // Finish the pass that ended before turning round.
            DriveTo(mLastLoop % 2 == 0 ? length : 0.0f, true);
        } else {
            DriveTo(length, true);
            DriveTo(0.0f, false);  // rewind the children silently for the new pass
            // Below every start time, so a callback at 0 seconds counts as crossed again in the
            // new pass.
            mTime = -1.0f;
        }
        mLastLoop = loop;
    }
    DriveTo(time, true);
}

// The flag covers only the timeline's own callbacks; a child's OnUpdate still runs. Going back
// visits items in reverse, so where two children change the same value the earlier one writes
// last.
void Sequence::DriveTo(float time, bool fireCallbacks)
{
    auto keepAlive = weak_from_this().lock();
    const float previous = mTime;
    const bool forward = time >= previous;
    mTime = time;
    const size_t n = mItems.size();
    for (size_t k = 0; k < n && !isKilled(); ++k) {
        // The timeline is locked once started, so this reference stays valid through callbacks.
        const Item& item = mItems[forward ? k : n - 1 - k];
        if (item.callback) {
            // One end of the range is open, so a callback fires once per crossing: for one at 2 s,
            // moving 1 to 2 fires it and 2 to 3 does not.
            bool crossed =
                forward ? (previous < item.start && item.start <= time) : (time <= item.start && item.start < previous);
            if (crossed && fireCallbacks) {
                Callback cb = item.callback;
                cb();
            }
            continue;
        }
        Tween& child = *item.tween;
        if (child.mKilled) continue;
        float local = time - item.start;
        if (forward) {
            if (local < 0.0f) continue;
            // A finished child is left alone, or it would overwrite what later children do to the
            // same value.
            if (child.mCompleted && local >= child.fullDuration()) continue;
        } else if (!child.mStarted) {
            continue;
        }
        // Going back before the child's start clamps to 0, which puts it back to its start values;
        // it stays started, so OnBegin does not take new ones.
        child.SetPosition(std::max(0.0f, local));
    }
}

}  // namespace engine
