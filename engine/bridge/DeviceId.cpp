#include "engine/bridge/DeviceId.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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

bool WriteAtomically(const std::filesystem::path& path, const std::string& text)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

/// The stored text without trailing blanks; "" when there is no file.
std::string ReadStored(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string id = text.str();
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) {
        id.pop_back();
    }
    return id;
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

std::string DeviceId::Masked(const std::string& id)
{
    return id.size() <= 4 ? std::string("****") : id.substr(0, 4) + "****";
}

std::string DeviceId::Get(const std::string& folder)
{
    std::filesystem::path dir = folder.empty() ? Application::persistentDataPath() : folder;
    std::filesystem::path path = dir / kFileName;
    std::string id = ReadStored(path);
    if (IsWellFormed(id)) {
        return id;
    }
    if (!id.empty()) {
        Debug::LogWarning("DeviceId: stored id is malformed, making a new one");
    }
    id = MakeRandomId();
    if (!WriteAtomically(path, id + "\n")) {
        Debug::LogError("DeviceId: cannot store the device id in " + dir.string());
    } else {
        Debug::Log("DeviceId: created " + Masked(id));
    }
    return id;
}

}  // namespace engine
