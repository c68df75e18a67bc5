/*
 * Locks a folder by keeping a descriptor open with an exclusive flock on it; closing the
 * descriptor gives the lock back. Take drops any lock already held first, so after Busy or Failed
 * the object holds nothing.
 */
#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock::~FolderLock()
{
    Release();
}

FolderLock::Result FolderLock::Take(const std::string& folder, std::string* reason)
{
    auto fail = [reason](const std::string& why) {
        if (reason) *reason = why;
        return Result::Failed;
    };
    Release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    // Closed on exec: nothing the game starts may keep its folder locked after it.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    int rc;
    do {
        // LOCK_NB reports a lock held elsewhere as EWOULDBLOCK instead of waiting; a call
        // interrupted by a signal is repeated.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Busy;
        return fail(std::strerror(err));
    }
    mFd = fd;
    return Result::Taken;
}

void FolderLock::Release()
{
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
}

}  // namespace engine
