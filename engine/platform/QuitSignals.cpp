#include "engine/platform/QuitSignals.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t gPending = 0;

extern "C" void OnQuitSignal(int sig)
{
    if (gPending != 0) {
        // The quit is already under way and someone insists: leave as the signal says.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    gPending = sig;
}

}  // namespace

void QuitSignals::Install()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

int QuitSignals::Pending()
{
    return static_cast<int>(gPending);
}

void QuitSignals::ResetForTests()
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
    gPending = 0;
}

}  // namespace engine
