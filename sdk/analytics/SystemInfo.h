#pragma once

#include <string>

/// The device facts of the login log: the operating system with its version and the device
/// model. Read from the system on Linux (uname, /etc/os-release); fixed values on the headless host.
class SystemInfo {
public:
    static constexpr const char* kHeadlessOs = "Headless 1.0";
    static constexpr const char* kHeadlessModel = "headless";

    /// "Debian GNU/Linux 12 (bookworm) / Linux 6.1.0-18-amd64".
    static std::string operatingSystem();
    /// The machine ("x86_64").
    static std::string deviceModel();
    /// Forces the headless values on or off (default: headless when no real renderer is installed).
    static void SetHeadless(int mode) { sMode = mode; }

private:
    static bool IsHeadless();
    static inline int sMode = -1;
};
