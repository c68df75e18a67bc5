#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// The one way the game writes its small state files (saves, device id, notification list):
/// write a temporary file beside the target, flush it to disk, rename it over the target. A
/// failure leaves the old file as it was. Also moves unreadable files aside without ever
/// replacing an earlier one.
class SafeFile {
public:
    /// Writes `bytes` to `path` atomically, creating the folder; false (with `reason` set) when
    /// anything fails, the old file then untouched and no temporary left behind.
    static bool Write(const std::string& path, const std::string& bytes, std::string* reason = nullptr);
    /// Removes the temporary a write of `path` cut short by a kill left behind (the target itself
    /// is whole: the old file or the new one).
    static void RemoveLeftover(const std::string& path);
    /// Whole writes done by this process (the soak watches that saves stay few).
    static uint64_t WriteCount();
    /// The first free name of "<path><suffix>", "<path><suffix>.2", "<path><suffix>.3", ...
    static std::string FreeName(const std::string& path, const std::string& suffix);
    /// Renames `path` to FreeName(path, suffix); the new name, or "" when there was no file or the
    /// rename failed (`reason` set then).
    static std::string MoveAside(const std::string& path, const std::string& suffix = ".bad",
                                 std::string* reason = nullptr);
};

}  // namespace engine
