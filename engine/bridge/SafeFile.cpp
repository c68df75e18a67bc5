#include "engine/bridge/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> gWrites{0};

void SetReason(std::string* reason, const std::string& text)
{
    if (reason != nullptr) {
        *reason = text;
    }
}

bool WriteFlushed(const std::string& path, const std::string& bytes, std::string* reason)
{
    // The saves and the device id (the login credential) are the player's own: not readable by
    // other accounts of the machine.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (file == nullptr) {
        SetReason(reason, std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    // An earlier temporary left by a kill may carry other rights: these are the ones meant.
    ::fchmod(fd, 0600);
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = ok && std::fflush(file) == 0;
    // Without the sync a power cut after the rename can leave an empty file under the old name.
    ok = ok && ::fsync(::fileno(file)) == 0;
    if (!ok) {
        SetReason(reason, std::strerror(errno));
    }
    if (std::fclose(file) != 0 && ok) {
        SetReason(reason, std::strerror(errno));
        ok = false;
    }
    return ok;
}

/// True when no process has the id any more (one of another user's still counts as running).
bool ProcessEnded(const std::string& digits)
{
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long pid = std::stol(digits);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* reason)
{
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            SetReason(reason, ec.message());
            return false;
        }
    }
    const std::string temp = SafeFile::TempName(path);
    if (fs::is_directory(temp, ec)) {
        SetReason(reason, "the temporary " + temp + " is a folder");
        return false;
    }
    if (!WriteFlushed(temp, bytes, reason)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        SetReason(reason, ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::string SafeFile::TempName(const std::string& path)
{
    return path + ".tmp." + std::to_string(::getpid());
}

bool SafeFile::Write(const std::string& path, const std::string& bytes, std::string* reason)
{
    if (!WriteReplacing(path, bytes, reason)) return false;
    gWrites.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint64_t SafeFile::WriteCount()
{
    return gWrites.load(std::memory_order_relaxed);
}

void SafeFile::RemoveLeftover(const std::string& path)
{
    std::error_code ec;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    auto removeFile = [&ec](const fs::path& file) {
        if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);
    };
    removeFile(path + ".tmp");  // the name older builds used
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size() + 1, prefix + ".") != 0) continue;
        // A running process's write is its own; one of an ended process is a leftover.
        const std::string pid = name.substr(prefix.size() + 1);
        if (pid == std::to_string(::getpid()) || ProcessEnded(pid)) leftovers.push_back(it->path());
    }
    for (const fs::path& file : leftovers) removeFile(file);
}

SafeRead SafeFile::Read(const std::string& path, std::string& bytes, std::size_t maxBytes, std::string* reason)
{
    bytes.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A file in the way of the folder: no file of that name can be there either.
        if (errno == ENOENT || errno == ENOTDIR) return SafeRead::Missing;
        SetReason(reason, std::strerror(errno));
        return SafeRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        SetReason(reason, "not a regular file");
        return SafeRead::NotRegular;
    }
    // Not blocking, and checked again on what was opened: the file may have been replaced by a
    // pipe since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return SafeRead::Missing;
        SetReason(reason, std::strerror(errno));
        return SafeRead::Failed;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) {
        SetReason(reason, std::strerror(errno));
        return SafeRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        SetReason(reason, "not a regular file");
        return SafeRead::NotRegular;
    }
    if (st.st_size > 0) bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes));
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetReason(reason, std::strerror(errno));
            bytes.clear();
            return SafeRead::Failed;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return SafeRead::Ok;
}

bool SafeFile::CanWrite(const std::string& folder, std::string* reason)
{
    const std::string probe = (fs::path(folder) / ".write-check").string();
    RemoveLeftover(probe);
    if (!WriteReplacing(probe, "write check\n", reason)) return false;
    std::error_code ec;
    fs::remove(probe, ec);
    if (ec) {
        SetReason(reason, ec.message());
        return false;
    }
    return true;
}

std::string SafeFile::FreeName(const std::string& path, const std::string& suffix)
{
    std::error_code ec;
    std::string name = path + suffix;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) {
        name = path + suffix + "." + std::to_string(n);
    }
    return name;
}

std::string SafeFile::MoveAside(const std::string& path, const std::string& suffix, std::string* reason)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return {};
    }
    const std::string target = FreeName(path, suffix);
    fs::rename(path, target, ec);
    if (ec) {
        SetReason(reason, ec.message());
        return {};
    }
    return target;
}

}  // namespace engine
