#pragma once

#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace server {

/// Takes a mutex whose holders keep it for a few microseconds, trying for a moment before
/// sleeping on it: flat out, dozens of event threads meet on such a lock, and a thread put to
/// sleep and woken again for each turn costs far more than the turn it waited for.
inline std::unique_lock<std::mutex> LockSpinningFirst(std::mutex& mutex)
{
    constexpr int kTries = 64;
    for (int i = 0; i < kTries; ++i) {
        if (mutex.try_lock()) {
            return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
        }
        for (int pause = 0; pause < 1 + i / 8; ++pause) {
#if defined(__x86_64__) || defined(__i386__)
            _mm_pause();
#endif
        }
    }
    return std::unique_lock<std::mutex>(mutex);
}

}  // namespace server
