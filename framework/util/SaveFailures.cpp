/*
 * Keeps a map of the files whose latest write failed, with the cause of each; saves count as
 * failing while the map holds an entry. Failed and Succeeded edit it through Apply, which compares
 * the map before and after and calls the watcher only when it turns from empty to filled or back.
 * One mutex guards the whole state.
 */
#include "framework/util/SaveFailures.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

/// The folder check's entry: no save file has this name.
const std::string kFolder;

struct State {
    std::mutex mutex;
    std::map<std::string, std::string> standing;  // file -> cause of its latest failed write
    std::string latestCause;
    SaveFailures::Watcher watcher;
};

State& Shared()
{
    static State state;
    return state;
}

/// Records the change under the lock and tells the watcher outside it (it may show a window).
template <class Change>
void Apply(Change change)
{
    State& s = Shared();
    SaveFailures::Watcher watcher;
    bool was = false, now = false;
    std::string cause;
    {
        // The mutex is not recursive: a watcher called inside this block would deadlock as soon as
        // it used Failing or Cause. Hence the copies of watcher and cause.
        std::lock_guard<std::mutex> lock(s.mutex);
        was = !s.standing.empty();
        change(s);
        now = !s.standing.empty();
        if (!now) s.latestCause.clear();
        cause = s.latestCause;
        // With two files failing, the success of one leaves the map filled, so nobody is told
        // until the second succeeds too.
        if (was != now) watcher = s.watcher;
    }
    if (watcher) watcher(now, cause);
}

}  // namespace

void SaveFailures::Failed(const std::string& file, const std::string& cause)
{
    Apply([&](State& s) {
        s.standing[file] = cause;
        s.latestCause = cause;
    });
}

void SaveFailures::Succeeded(const std::string& file)
{
    Apply([&](State& s) {
        s.standing.erase(file);
        // A successful write of one file also ends a folder failure, while the entries of other
        // files stay.
        s.standing.erase(kFolder);
        if (!s.standing.empty()) s.latestCause = s.standing.begin()->second;
    });
}

void SaveFailures::FolderFailed(const std::string& cause)
{
    Failed(kFolder, cause);
}

bool SaveFailures::Failing()
{
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.standing.empty();
}

std::string SaveFailures::Cause()
{
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.latestCause;
}

// Installing does not report the present state; a watcher set while saves already fail first hears
// of the next change, so ask Failing for the state now.
void SaveFailures::SetWatcher(Watcher watcher)
{
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.watcher = std::move(watcher);
}

void SaveFailures::ResetForTests()
{
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.standing.clear();
    s.latestCause.clear();
    s.watcher = nullptr;
}
