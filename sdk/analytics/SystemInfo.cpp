/*
 * Supplies the operating system and device model texts, from uname and /etc/os-release or, when
 * IsHeadless says so, as fixed constants.
 */
#include "sdk/analytics/SystemInfo.h"

#include "engine/render/backend/RenderBackend.h"
#include "engine/render/scene/Renderer.h"

#include <cstring>
#include <fstream>
#include <sys/utsname.h>

namespace {

/// PRETTY_NAME of /etc/os-release without its quotes; empty when unreadable.
std::string PrettyName()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". A quoted "Debian 12" has 11 characters, and taking 9
        // from index 1 drops both quotes.
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

bool SystemInfo::IsHeadless()
{
    // A negative mode means automatic detection; 1 forces headless, 0 forces it off.
    if (sMode >= 0) return sMode == 1;
    // installed() must be tested first, so backend() is not reached without a renderer.
    return !engine::Renderer::installed() || std::strcmp(engine::Renderer::backend().name(), "null") == 0;
}

std::string SystemInfo::operatingSystem()
{
    if (IsHeadless()) return kHeadlessOs;
    std::string text = PrettyName();
    utsname u{};
    if (uname(&u) == 0) {
        // The separator is added only when a distribution name precedes the kernel text.
        if (!text.empty()) text += " / ";
        text += std::string(u.sysname) + " " + u.release;
    }
    return text.empty() ? "Linux" : text;
}

std::string SystemInfo::deviceModel()
{
    if (IsHeadless()) return kHeadlessModel;
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}
