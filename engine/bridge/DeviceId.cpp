#include "engine/bridge/DeviceId.h"

#include "engine/bridge/SafeFile.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

#include <filesystem>
#include <random>

namespace engine {

namespace {

constexpr const char* kFileName = "device.id";

std::string MakeRandomId()
{
    // random_device reads the system's random source; the id only has to be unguessable enough
    // not to collide with another install.
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        for (int n = 0; n < 8; ++n) {
            id.push_back(kHex[(word >> (n * 4)) & 0xF]);
        }
    }
    return id;
}

enum class Stored { Missing, Present, Unreadable };

/// The stored text as it is (a pipe or a folder in its place is unreadable, never waited on).
Stored ReadStored(const std::filesystem::path& path, std::string& id)
{
    switch (SafeFile::Read(path.string(), id)) {
    case SafeRead::Ok: return Stored::Present;
    case SafeRead::Missing: return Stored::Missing;
    case SafeRead::NotRegular:
    case SafeRead::Failed: break;
    }
    return Stored::Unreadable;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool DeviceId::IsWellFormed(const std::string& id)
{
    if (id.size() != 32) {
        return false;
    }
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string DeviceId::Normalised(const std::string& stored)
{
    // The same id after an editor, a backup tool or another platform had it: blanks and a
    // byte-order mark around it, hexadecimal digits in either case.
    size_t begin = stored.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    size_t end = stored.size();
    while (begin < end && IsBlank(stored[begin])) ++begin;
    while (end > begin && IsBlank(stored[end - 1])) --end;
    std::string id = stored.substr(begin, end - begin);
    for (char& c : id) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return IsWellFormed(id) ? id : std::string();
}

std::string DeviceId::Masked(const std::string& id)
{
    return id.size() <= 4 ? std::string("****") : id.substr(0, 4) + "****";
}

std::string DeviceId::Get(const std::string& folder)
{
    std::filesystem::path dir = folder.empty() ? Application::persistentDataPath() : folder;
    std::filesystem::path path = dir / kFileName;
    SafeFile::RemoveLeftover(path.string());
    std::string id;
    const Stored stored = ReadStored(path, id);
    if (stored == Stored::Present) {
        const std::string normal = Normalised(id);
        if (!normal.empty()) {
            // An id stored by an older build may be readable by everyone: it is a credential.
            std::error_code ec;
            std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
            // Stored again in the form the game writes, so every later reader agrees.
            if (normal + "\n" != id && !SafeFile::Write(path.string(), normal + "\n")) {
                Debug::LogWarning("DeviceId: could not store the id in its normal form");
            }
            return normal;
        }
    }
    if (stored != Stored::Missing) {
        // Kept for inspection like a broken save; its content is the login identity, so it is
        // never printed.
        std::string reason;
        const std::string moved = SafeFile::MoveAside(path.string(), ".bad", &reason);
        if (moved.empty()) {
            Debug::LogError("DeviceId: stored id is unusable and cannot be moved aside: " + reason);
        } else {
            Debug::LogWarning(std::string("DeviceId: stored id is ") +
                              (stored == Stored::Unreadable ? "unreadable" : "malformed") + ", kept as " +
                              std::filesystem::path(moved).filename().string() + "; making a new one");
        }
    }
    id = MakeRandomId();
    std::string reason;
    if (!SafeFile::Write(path.string(), id + "\n", &reason)) {
        Debug::LogError("DeviceId: cannot store the device id in " + dir.string() + ": " + reason);
    } else {
        Debug::Log("DeviceId: created " + Masked(id));
    }
    return id;
}

}  // namespace engine
