#include "engine/bridge/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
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

}  // namespace

bool SafeFile::Write(const std::string& path, const std::string& bytes, std::string* reason)
{
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    const std::string temp = path + ".tmp";
    if (fs::is_directory(temp, ec)) {
        SetReason(reason, "temporary path is a folder");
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
    gWrites.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint64_t SafeFile::WriteCount() { return gWrites.load(std::memory_order_relaxed); }

void SafeFile::RemoveLeftover(const std::string& path)
{
    std::error_code ec;
    const fs::path temp(path + ".tmp");
    if (fs::is_regular_file(fs::symlink_status(temp, ec))) fs::remove(temp, ec);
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
