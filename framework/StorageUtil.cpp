/*
 * Saves, loads and removes text files under the persistent data folder, with the contents XORed
 * against a repeating key. Save turns UTF-8 into UTF-16, combines each unit with the key and
 * writes the result as UTF-8; Read takes the same path back. XOR can leave unpaired surrogates, so
 * both converters must carry them through unchanged for a save to read back. Both refuse an empty
 * key, and log most failures before returning them as a result.
 */
#include "framework/StorageUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/data/Utf16.h"
#include "engine/settings/Settings.h"
#include "framework/Log.h"

namespace fs = std::filesystem;

namespace {

// Failures go to the platform log as plain lines; file contents and keys never do.
void Report(const std::string& what, const std::string& path, const std::string& reason)
{
    Log::PlatformLog(LogType::Info, "StorageUtil " + what + " " + path + ": " + reason);
}

bool WriteAll(const std::string& path, const std::string& bytes, std::string& reason)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = ok && std::fflush(file) == 0;
    // fsync covers only what the kernel already holds, so the flush has to come first. Save
    // renames the file only after both succeed.
    ok = ok && ::fsync(::fileno(file)) == 0;
    if (!ok) {
        // Taken before fclose, which may overwrite errno.
        reason = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace

std::string StorageUtil::PathOf(const std::string& fileName)
{
    return (fs::path(engine::Application::persistentDataPath()) / fileName).string();
}

std::u16string StorageUtil::Key()
{
    return engine::Utf8ToUtf16(engine::Settings::Global().GetChecked("StorageKey"));
}

std::u16string StorageUtil::Encrypt(const std::u16string& text, const std::u16string& key)
{
    std::u16string out(text);
    if (key.empty()) {
        return out;
    }
    std::size_t k = 0;
    for (char16_t& unit : out) {
        // Applying the same key twice restores the text: 0x0041 with key unit 0x0003 gives 0x0042,
        // and 0x0042 gives 0x0041 again.
        unit = static_cast<char16_t>(unit ^ key[k]);
        if (++k == key.size()) {
            k = 0;
        }
    }
    return out;
}

std::u16string StorageUtil::Decrypt(const std::u16string& units, std::size_t count, const std::u16string& key)
{
    // The key starts at the first unit, so a shortened prefix still decodes correctly.
    return Encrypt(units.substr(0, std::min(count, units.size())), key);
}

bool StorageUtil::Save(const std::string& fileName, const std::string& content)
{
    return Save(fileName, content, Key());
}

bool StorageUtil::Save(const std::string& fileName, const std::string& content, const std::u16string& key)
{
    const std::string path = PathOf(fileName);
    if (key.empty()) {
        // Never write a save in the clear.
        Report("Save", path, "no save-file key is set");
        return false;
    }
    const std::string bytes = engine::Utf16ToUtf8(Encrypt(engine::Utf8ToUtf16(content), key));
    std::error_code ec;
    // The error is not checked here: if the folder is still missing, opening the temporary file
    // fails below and supplies the reason.
    fs::create_directories(fs::path(path).parent_path(), ec);

    // Written beside the target and renamed over it, so a crash or a full disk never leaves a
    // half-written save in place of the old one.
    const std::string temp = path + ".tmp";
    std::string reason;
    // Caught before writing, because the cleanup after a failed write would delete an empty folder
    // of that name.
    if (fs::is_directory(temp, ec)) {
        Report("Save", path, "temporary path is a folder");
        return false;
    }
    if (!WriteAll(temp, bytes, reason)) {
        fs::remove(temp, ec);
        Report("Save", path, reason);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        Report("Save", path, ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

StorageReadResult StorageUtil::Read(const std::string& fileName)
{
    return Read(fileName, Key());
}

StorageReadResult StorageUtil::Read(const std::string& fileName, const std::u16string& key)
{
    StorageReadResult result;
    const std::string path = PathOf(fileName);
    std::error_code ec;
    if (key.empty()) {
        Report("Load", path, "no save-file key is set");
        result.status = StorageReadStatus::Failed;
        return result;
    }
    if (!fs::exists(path, ec)) {
        // A file that is simply absent leaves ec clear, so Missing means the check itself worked
        // and a new save can be started.
        result.status = ec ? StorageReadStatus::Failed : StorageReadStatus::Missing;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Report("Load", path, "cannot open");
        result.status = StorageReadStatus::Failed;
        return result;
    }
    // A unit takes at most 3 bytes of UTF-8, so this many bytes always hold more than the limit.
    const std::size_t maxBytes = ReadLimit * 3 + 3;
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail flags but not bad, so only bad counts
    // as an error and gcount gives the true length.
    if (in.bad()) {
        Report("Load", path, "read error");
        result.status = StorageReadStatus::Failed;
        return result;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));

    std::u16string units = engine::Utf8ToUtf16(bytes);
    result.status = StorageReadStatus::Ok;
    if (units.size() > ReadLimit) {
        Report("Load", path, "longer than the read limit");
        // The text is still filled in below, cut to the first ReadLimit units.
        result.status = StorageReadStatus::TooLong;
    }
    result.text = engine::Utf16ToUtf8(Decrypt(units, ReadLimit, key));
    return result;
}

std::optional<std::string> StorageUtil::Load(const std::string& fileName)
{
    StorageReadResult result = Read(fileName);
    // A cut text is returned like a whole one; a caller that must tell them apart needs Read and
    // its status.
    if (result.status == StorageReadStatus::Ok || result.status == StorageReadStatus::TooLong) {
        return std::move(result.text);
    }
    return std::nullopt;
}

bool StorageUtil::Clear(const std::string& fileName)
{
    const std::string path = PathOf(fileName);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A file that is not there counts as cleared.
        return true;
    }
    fs::remove(path, ec);
    if (ec) {
        Report("Clear", path, ec.message());
        return false;
    }
    return true;
}

bool StorageUtil::MoveAside(const std::string& fileName)
{
    const std::string path = PathOf(fileName);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // False also means there was nothing to move, not only that the move failed.
        return false;
    }
    // Replaces a file left under that name by an earlier call, so only the newest one is kept.
    fs::rename(path, path + ".bad", ec);
    if (ec) {
        Report("MoveAside", path, ec.message());
        return false;
    }
    return true;
}

bool StorageUtil::Exists(const std::string& fileName)
{
    std::error_code ec;
    return fs::exists(PathOf(fileName), ec);
}
