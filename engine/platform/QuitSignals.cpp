#include "engine/platform/QuitSignals.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace engine {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may run on any of the game's threads, two of them at once (`timeout` signals the
// game and then its group): what it shares is lock-free atomics only.
std::atomic<int> gCount{0};
std::atomic<int> gPending{0};
std::atomic<int64_t> gFirstAtNs{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

extern "C" void OnQuitSignal(int sig)
{
    const int count = gCount.fetch_add(1) + 1;
    if (count == 1) {
        gFirstAtNs.store(MonotonicNs());
        gPending.store(sig);
        return;
    }
    // Signals come in bursts (a hang-up twice, a service manager that follows one signal with
    // another): one more must not cut the save short. Someone who insists, or a quit stuck past
    // its time, ends the process the default way.
    const int64_t firstAt = gFirstAtNs.load();
    const bool late = firstAt >= 0 && MonotonicNs() - firstAt >= static_cast<int64_t>(QuitSignals::kQuitSeconds * 1e9);
    if (count > 1 + QuitSignals::kIgnoredRepeats || late) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

}  // namespace

void QuitSignals::Install()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

int QuitSignals::Pending()
{
    return gPending.load();
}

void QuitSignals::ResetForTests()
{
    for (int sig : kSignals) std::signal(sig, SIG_DFL);
    gCount = 0;
    gPending = 0;
    gFirstAtNs = -1;
}

}  // namespace engine
