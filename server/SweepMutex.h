#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace server {

/// A mutex that requests share with a long sweep done in slices. A plain mutex hands itself to
/// whoever asks first once free, and the sweep asks again at once: on a busy machine a request
/// woken to take it often finds the sweep back in, and waits for many slices. Here the sweep, between
/// its slices, lets every request already waiting through first, so a request waits for one slice
/// at most. Requests lock it as any mutex (std::lock_guard, std::unique_lock; a condition variable
/// needs std::condition_variable_any).
class SweepMutex {
public:
    void lock()
    {
        mWaiting.fetch_add(1, std::memory_order_relaxed);
        mMutex.lock();
        mWaiting.fetch_sub(1, std::memory_order_relaxed);
    }
    bool try_lock() { return mMutex.try_lock(); }
    void unlock() { mMutex.unlock(); }

    /// For the sweep between its slices, holding the lock: lets go of it until no request waits
    /// for it, then takes it again.
    void GiveWay()
    {
        mMutex.unlock();
        std::this_thread::yield();
        while (mWaiting.load(std::memory_order_relaxed) > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        mMutex.lock();
    }

private:
    std::mutex mMutex;
    std::atomic<int> mWaiting{0};
};

}  // namespace server
