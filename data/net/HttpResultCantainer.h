#pragma once

#include "data/net/HttpResult.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

/// Hands finished web requests from the workers to the main thread: workers queue filled records
/// in finish order, and once per frame the main thread runs their callbacks and pools the records.
/// Two locks, taken only in the order working then cache, so they cannot deadlock.
class HttpResultCantainer {
public:
    using ResultPtr = std::unique_ptr<HttpResult>;

    /// Registers Tick on the global ticker and fills the pool with cfg_CacheCount records; once per run.
    static void Init();
    /// A free record from the pool, or a new one when the pool is empty. Any thread.
    static ResultPtr GetFromCache();
    /// Queues a filled record for the main thread. Workers only.
    static void AddToWorking(ResultPtr result);
    /// Returns a delivered record to the pool.
    static void AddToCache(ResultPtr result);
    /// Runs the callbacks of every queued record, oldest first, then pools them (main thread, once a frame).
    static void Tick();

    /// Records waiting in the pool.
    static std::size_t CacheCount();
    /// Records waiting for the main thread.
    static std::size_t WorkingCount();
    /// In lock-step every frame first waits for the requests in flight, so each answer is handed over
    /// at the same frame however busy the machine is: a run that must play the same every time (the
    /// seeded soak) does not depend on how fast its failed or answered requests come back.
    static void SetLockStep(bool on);
    /// Drops both queues and forgets Init's registration (tests).
    static void ResetForTests();

private:
    static std::mutex mLockWorking;
    static std::mutex mLockCache;
    static std::deque<ResultPtr> mWorkingList;
    static std::deque<ResultPtr> mCacheList;
    static bool mInited;
    static bool mLockStep;
    static unsigned long long mTickId;
};
