#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

/// A tween made of other tweens and callbacks placed on one timeline. The children are driven by
/// the sequence only; each takes its start values when the timeline first reaches it, so chained
/// moves continue from where the previous one ended. Build it before it starts: additions after
/// the first step are ignored. Infinite loops of a child are taken as one loop.
class Sequence : public Tween {
public:
    Sequence();

    /// Places t after everything added so far.
    Sequence& Append(TweenPtr t);
    /// Places t at the start of the last appended (or joined) item.
    Sequence& Join(TweenPtr t);
    /// Adds an empty gap at the end.
    Sequence& AppendInterval(float seconds);
    /// A call at the end of everything added so far.
    Sequence& AppendCallback(Callback cb);
    /// A call at a time; it runs each time the timeline passes that time.
    Sequence& InsertCallback(float atSeconds, Callback cb);
    int itemCount() const { return static_cast<int>(mItems.size()); }

protected:
    void Apply(float eased, int loop) override;

private:
    struct Item {
        TweenPtr tween;
        float start = 0.0f;
        Callback callback;
    };
    bool CanAdd(const TweenPtr& t) const;
    void AddAt(float start, TweenPtr t);
    void Recompute();
    /// Moves the timeline to time, driving children in time order (reversed when going back).
    void DriveTo(float time, bool fireCallbacks);

    std::vector<Item> mItems;
    float mLastStart = 0.0f;
    float mTime = -1.0f;  // timeline position last applied; -1 before the first
    int mLastLoop = 0;
};

}  // namespace engine
