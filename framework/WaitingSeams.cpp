/*
 * Keeps a constant table of hooks that have nothing wired behind them yet, and remembers which
 * ones the running program has called. WaitingSeam is the way in: the first call with a given name
 * records it and logs one warning carrying the table's reason, and later calls with that name
 * return silently. List and IsWaiting read only the table, while Called and ResetForTests work on
 * the recorded names under the mutex that WaitingSeam also takes.
 */
#include "framework/WaitingSeams.h"

#include "framework/Log.h"

#include <algorithm>
#include <mutex>

namespace {

// One line per seam. Remove a line once the seam is wired for real.
const std::vector<WaitingSeamEntry> kWaiting = {
    {"HallHooks.battleWin", "the stage battle (until then the battle button hides the hall and shows it again)"},
    {"HallHooks.selectGunWin", "the gun viewer of the hall's gun button"},
    {"HallHooks.signGetIsSigned", "the daily sign-in's open-today test (answers no until it exists)"},
    {"HallHooks.signShowByReward", "the daily sign-in window of the hall-entry queue"},
    {"HallHooks.signCheckTip", "the daily sign-in's red dot"},
    {"HallHooks.luckyGetCanRoll", "the lucky wheel's free-draw test (answers no until it exists)"},
    {"HallHooks.luckyShowByReward", "the lucky wheel window of the hall-entry queue"},
    {"HallHooks.luckyCheckTip", "the lucky wheel's red dot"},
    {"WeaponBase.ViewerCamera", "the gun viewer's preview camera (until then a viewer copy turns where it stands)"},
};

struct CalledState {
    std::mutex mutex;
    std::vector<std::string> names;
};

CalledState& State()
{
    // Built on the first call, which the language makes thread-safe, so the mutex exists before
    // anyone can lock it.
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
    // The copy is made while the lock is held, so later calls cannot change the caller's list.
    return state.names;
}

// Once cleared, a name that already warned will warn again on its next call.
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
        // One lock spans the search and the append; otherwise two threads with the same new name
        // could both pass the test and warn twice. It is released before the logging.
        std::lock_guard lock(state.mutex);
        if (std::find(state.names.begin(), state.names.end(), name) != state.names.end()) {
            return;
        }
        state.names.emplace_back(name);
    }
    const auto it = std::find_if(kWaiting.begin(), kWaiting.end(),
                                 [&](const WaitingSeamEntry& e) { return name == e.name; });
    // A name missing from the table is still recorded and logged, with this text as its reason.
    const std::string reason = it != kWaiting.end() ? it->reason : "not on the list of waiting seams";
    Log::Warning("waiting seam " + std::string(name) + " called; nothing is wired yet: " + reason);
}
