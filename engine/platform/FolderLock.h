#pragma once

#include <string>

namespace engine {

/// An exclusive lock on a folder, held while the object lives (and by nothing once the process
/// has ended, however it ended): one running game per data folder. The lock is on the folder
/// itself, so it needs no file in it and works on a folder that cannot be written.
class FolderLock {
public:
    enum class Result {
        Taken,   ///< this process holds the folder now
        Busy,    ///< another process holds it
        Failed,  ///< the folder could not be made, opened or locked (reason set)
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Makes the folder when it is missing, then locks it without waiting.
    Result Take(const std::string& folder, std::string* reason = nullptr);
    /// Lets the folder go (also done by the destructor).
    void Release();
    bool held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

}  // namespace engine
