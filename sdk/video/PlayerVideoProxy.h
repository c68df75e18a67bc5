#pragma once

#include "data/player/DataInterface.h"
#include "sdk/VideoTypes.h"

#include <functional>
#include <memory>

class Timer;

/// The one entry for every rewarded video: covers the screen with the loading overlay while the
/// video is asked for, guards the wait with a 10 s real-time watchdog, mutes the game while it
/// runs, reports analytics, calls the caller back on success and toasts failures. Keeps the two
/// day counters of the forced-play rule. One request at a time.
class PlayerVideoProxy : public DataInterface {
public:
    using Action = std::function<void()>;
    using ErrorAction = std::function<void(VideoResult)>;

    /// Real seconds after which the overlay is taken down when no answer came.
    static constexpr float kWatchdogSeconds = 10.0f;

    /// The proxy of the player-data container, nullptr when it is not this layer's.
    static std::shared_ptr<PlayerVideoProxy> Get();

    /// Restores the counters, resetting those of an earlier day.
    void Init() override;
    /// Stops the watchdog.
    void Uninit() override;

    /// Plays one rewarded video of kind type. cb after a success; errorCb with the failure (may be
    /// empty); canClickCb when the overlay is taken down before an answer (may be empty);
    /// isShowErrWin toasts failures. A request while one is pending is refused with Error.
    void ShowVideo(EVideoType type, Action cb, ErrorAction errorCb = {}, Action canClickCb = {}, bool isShowErrWin = true);
    /// The player declined a video offer.
    void AddDidNotWatchCnt();
    /// Whether the offer now opening must play its video without a tap.
    bool IsNeedForceWatch();
    /// Counts one forced play (call before starting the forced video).
    void ForceWatchOnce();

    int DidNotWatchVideoCnt() const { return mDidNotWatchVideoCnt; }
    int ForceWatchVideoCnt() const { return mForceWatchVideoCnt; }
    /// A request is waiting for its answer (until the answer or the watchdog).
    bool IsRequestPending() const { return mRequestPending; }
    /// The watchdog timer, empty when none runs.
    const std::shared_ptr<Timer>& WatchdogTimer() const { return _timer; }

private:
    void OnResult(EVideoType type, VideoResult result, int param, const Action& cb, const ErrorAction& errorCb,
                  bool isShowErrWin, uint64_t request);
    void StopWatchdog();
    void HideOverlay();
    bool IsAtForceLevel() const;
    void RefreshForNewDay(const char* countKey, const char* timeKey, int& count);
    void SaveCount(const char* countKey, const char* timeKey, int count);

    int mDidNotWatchVideoCnt = 0;
    int mForceWatchVideoCnt = 0;
    std::shared_ptr<Timer> _timer;
    bool mRequestPending = false;
    uint64_t mRequestId = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
