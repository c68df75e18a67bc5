#pragma once

#include <functional>
#include <string>

/// Whether this run's saves reach the disk. Each save file's latest write counts: the saves are
/// failing from the first file whose write failed until every such file has been written again.
/// The watcher hears of each change once (a run of failures, then its end), not of every save.
class SaveFailures {
public:
    /// Called on the thread that saved: failing true with the cause when saves begin to fail,
    /// failing false (no cause) when they all succeed again.
    using Watcher = std::function<void(bool failing, const std::string& cause)>;

    /// The write of the save file failed for `cause`.
    static void Failed(const std::string& file, const std::string& cause);
    /// The write of the save file succeeded; it also proves the folder writable again.
    static void Succeeded(const std::string& file);
    /// The data folder cannot be written (found at start, before any save): failing until a save
    /// succeeds.
    static void FolderFailed(const std::string& cause);
    /// True while a save file's latest write (or the folder check) failed.
    static bool Failing();
    /// The cause of the latest failure still standing; "" when not failing.
    static std::string Cause();
    /// Installs the watcher (an empty function removes it).
    static void SetWatcher(Watcher watcher);
    /// Forgets every failure and the watcher (tests).
    static void ResetForTests();
};
