#include "engine/bridge/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

void SetReason(std::string* reason, const std::string& text)
{
    if (reason != nullptr) {
        *reason = text;
    }
}

bool WriteFlushed(const std::string& path, const std::string& bytes, std::string* reason)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        SetReason(reason, std::strerror(errno));
        return false;
    }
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
