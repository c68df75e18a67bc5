#pragma once

#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace server {

/// Takes a mutex (std::mutex, SweepMutex) whose holders keep it for a few microseconds, trying for
/// a moment before sleeping on it: flat out, dozens of event threads meet on such a lock, and a
/// thread put to sleep and woken again for each turn costs far more than the turn it waited for.
template <typename Mutex>
std::unique_lock<Mutex> LockSpinningFirst(Mutex& mutex)
{
    constexpr int kTries = 64;
    for (int i = 0; i < kTries; ++i) {
        if (mutex.try_lock()) {
            return std::unique_lock<Mutex>(mutex, std::adopt_lock);
        }
        for (int pause = 0; pause < 1 + i / 8; ++pause) {
#if defined(__x86_64__) || defined(__i386__)
            _mm_pause();
#endif
        }
    }
    // Past them it sleeps as any waiter does (a sweep sharing the mutex lets those in first).
    return std::unique_lock<Mutex>(mutex);
}

}  // namespace server
