#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/TestClient.h"

namespace servertest {

// A file of one 64-bit count of seconds, mapped by the lumo_server program's clock shift (loaded
// into it, see ClockShift.cpp) and by the test: what the test writes moves the program's wall clock
// at once. Needs PEER_CLOCK_SHIFT_LIBRARY.
class ClockShift {
public:
    ClockShift() : mPath(std::filesystem::temp_directory_path() / ("peer_clock_" + std::to_string(::getpid())))
    {
        const int fd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        const int64_t zero = 0;
        if (fd >= 0 && ::write(fd, &zero, sizeof(zero)) == sizeof(zero)) {
            void* mapped = ::mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED) mShift = static_cast<volatile int64_t*>(mapped);
        }
        if (fd >= 0) ::close(fd);
    }
    ~ClockShift()
    {
        if (mShift != nullptr) ::munmap(const_cast<int64_t*>(mShift), sizeof(int64_t));
        std::error_code ec;
        std::filesystem::remove(mPath, ec);
    }
    ClockShift(const ClockShift&) = delete;
    ClockShift& operator=(const ClockShift&) = delete;

    bool ok() const { return mShift != nullptr; }
    /// The program's environment entries that load the shift.
    std::vector<std::string> Env() const
    {
        return {"LD_PRELOAD=" + std::string(PEER_CLOCK_SHIFT_LIBRARY), "PEER_CLOCK_SHIFT_FILE=" + mPath.string()};
    }
    void Set(int64_t seconds) { *mShift = seconds; }
    int64_t seconds() const { return *mShift; }
    /// The program's clock now, in seconds since 1970.
    int64_t Now() const { return NowSeconds() + *mShift; }

private:
    std::filesystem::path mPath;
    volatile int64_t* mShift = nullptr;
};

// Runs the program's clock fast: one more second every `tick` of the test's own, from a thread of
// its own, until it is destroyed. A wait of minutes on the program's clock takes seconds.
class FastClock {
public:
    FastClock(ClockShift& shift, std::chrono::milliseconds tick) : mShift(shift)
    {
        mThread = std::thread([this, tick] {
            for (auto next = std::chrono::steady_clock::now() + tick; !mStop; next += tick) {
                std::this_thread::sleep_until(next);
                mShift.Set(mShift.seconds() + 1);
            }
        });
    }
    ~FastClock()
    {
        mStop = true;
        mThread.join();
    }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;

    /// The program's clock now.
    int64_t Now() const { return mShift.Now(); }
    /// Waits until the program's clock reads `when` (or stop is set).
    void WaitUntil(int64_t when, const std::atomic<bool>& stop) const
    {
        while (!stop && Now() < when) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    ClockShift& mShift;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace servertest
