/*
 * Answers whether a seam name is on the constant waiting list and records the names that were
 * called. WaitingSeam logs a name the first time and returns silently afterwards, until
 * ResetForTests clears the record. The list is read without a lock; the record is guarded by its
 * mutex.
 */
#include "framework/services/WaitingSeams.h"

#include "framework/services/Log.h"

#include <algorithm>
#include <mutex>

namespace {

// One line per seam. Remove a line once the seam is wired for real.
const std::vector<WaitingSeamEntry> kWaiting = {
};

struct CalledState {
    std::mutex mutex;
    std::vector<std::string> names;
};

CalledState& State()
{
    // Built on the first call, which the language makes thread-safe.
    static CalledState state;
    return state;
}

}  // namespace

const std::vector<WaitingSeamEntry>& WaitingSeams::List()
{
    return kWaiting;
}

bool WaitingSeams::IsWaiting(std::string_view name)
{
    return std::any_of(kWaiting.begin(), kWaiting.end(), [&](const WaitingSeamEntry& e) { return name == e.name; });
}

std::vector<std::string> WaitingSeams::Called()
{
    CalledState& state = State();
    std::lock_guard lock(state.mutex);
    return state.names;
}

void WaitingSeams::ResetForTests()
{
    CalledState& state = State();
    std::lock_guard lock(state.mutex);
    state.names.clear();
}

void WaitingSeam(std::string_view name)
{
    CalledState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (std::find(state.names.begin(), state.names.end(), name) != state.names.end()) {
            return;
        }
        // Search and insertion share one lock, so of two threads calling with the same new name
        // just one goes on to log.
        state.names.emplace_back(name);
    }
    const auto it = std::find_if(kWaiting.begin(), kWaiting.end(),
                                 [&](const WaitingSeamEntry& e) { return name == e.name; });
    const std::string reason = it != kWaiting.end() ? it->reason : "not on the list of waiting seams";
    // Logged after the lock is released, so writing the line does not hold up other callers.
    Log::Warning("waiting seam " + std::string(name) + " called; nothing is wired yet: " + reason);
}
