#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// How SafeFile::Read went.
enum class SafeRead {
    Ok,          ///< read (up to the limit)
    Missing,     ///< no such file
    NotRegular,  ///< a folder, a pipe, a device...: never opened for reading
    Failed,      ///< a regular file that could not be read
};

/// The one way the game writes its small state files (saves, device id, notification list):
/// write a temporary file beside the target, flush it to disk, rename it over the target. A
/// failure leaves the old file as it was. The temporary's name holds the process id, so that two
/// processes never write into one temporary. Also reads those files (regular files only, never
/// waiting on a pipe or a device) and moves unreadable ones aside without ever replacing an
/// earlier one.
class SafeFile {
public:
    /// Writes `bytes` to `path` atomically, creating the folder; false (with `reason` set) when
    /// anything fails, the old file then untouched and no temporary left behind.
    static bool Write(const std::string& path, const std::string& bytes, std::string* reason = nullptr);
    /// Removes the temporaries writes of `path` cut short by a kill left behind: this process's,
    /// those of processes that have ended and the one name of older builds (the target itself is
    /// whole: the old file or the new one).
    static void RemoveLeftover(const std::string& path);
    /// The temporary this process writes `path` through.
    static std::string TempName(const std::string& path);
    /// Reads at most maxBytes of `path` into bytes when it is a regular file. Anything else is
    /// not opened for reading at all, and the open never blocks, so a pipe or a device in the
    /// file's place cannot hold the caller. `reason` is set on NotRegular and Failed.
    static SafeRead Read(const std::string& path, std::string& bytes, std::size_t maxBytes = SIZE_MAX,
                         std::string* reason = nullptr);
    /// Whether files can be written in `folder` (made when missing): a small file is written
    /// through the same temporary, flushed and renamed, then removed. False with `reason`.
    static bool CanWrite(const std::string& folder, std::string* reason = nullptr);
    /// Whole writes done by this process (the soak watches that saves stay few).
    static uint64_t WriteCount();
    /// The first free name of "<path><suffix>", "<path><suffix>.2", "<path><suffix>.3", ...
    static std::string FreeName(const std::string& path, const std::string& suffix);
    /// Renames `path` to FreeName(path, suffix); the new name, or "" when there was no file or the
    /// rename failed (`reason` set then).
    static std::string MoveAside(const std::string& path, const std::string& suffix = ".bad", std::string* reason = nullptr);
};

}  // namespace engine
