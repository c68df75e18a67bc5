// Loaded into the lumo_server program by a test (LD_PRELOAD) to move its wall clock: the seconds in
// the file named by PEER_CLOCK_SHIFT_FILE (a 64-bit count, written by the test while the program
// runs) are added to every reading of the real-time clock. The program's own timers use the
// monotonic clock and are left as they are.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<const volatile int64_t*> gShift{nullptr};

int64_t Shift()
{
    const volatile int64_t* shift = gShift.load(std::memory_order_acquire);
    if (shift == nullptr) {
        const char* path = std::getenv("PEER_CLOCK_SHIFT_FILE");
        const int fd = path != nullptr ? ::open(path, O_RDONLY) : -1;
        void* mapped = fd >= 0 ? ::mmap(nullptr, sizeof(int64_t), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (fd >= 0) ::close(fd);
        static const int64_t kNone = 0;
        shift = mapped != MAP_FAILED ? static_cast<const volatile int64_t*>(mapped) : &kNone;
        gShift.store(shift, std::memory_order_release);
    }
    return *shift;
}

using ClockGetTime = int (*)(clockid_t, struct timespec*);

ClockGetTime Real()
{
    static const ClockGetTime real = reinterpret_cast<ClockGetTime>(::dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts)
{
    const int result = Real()(id, ts);
    if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) {
        ts->tv_sec += Shift();
    }
    return result;
}

extern "C" int gettimeofday(struct timeval* tv, void*)
{
    struct timespec ts {};
    const int result = clock_gettime(CLOCK_REALTIME, &ts);
    if (result == 0) {
        tv->tv_sec = ts.tv_sec;
        tv->tv_usec = ts.tv_nsec / 1000;
    }
    return result;
}

extern "C" time_t time(time_t* out)
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out != nullptr) *out = ts.tv_sec;
    return ts.tv_sec;
}
