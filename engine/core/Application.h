#pragma once
#include <string>

namespace engine {

/// Platforms the game can report, by fixed numbers (the gaps are platforms it never reports).
enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

/// Screen sleep time-outs.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

/// Application state. Pause, focus and quit reach components through Runtime::SendApplication*.
class Application {
public:
    static RuntimePlatform platform();
    /// The desktop host reports LinuxPlayer; tests may pretend to be a phone.
    static void SetPlatform(RuntimePlatform p);
    static bool isFocused();
    static bool isPaused();
    /// Asks the host to end the run (OnApplicationQuit is delivered by the host).
    static void Quit();
    static bool quitRequested();
    static int sleepTimeout();
    static void SetSleepTimeout(int t);
    static int targetFrameRate();
    static const std::string& version();
    static const std::string& productName();
    static void SetProductName(std::string name);
    /// Writable data folder: $XDG_DATA_HOME/<product> (or ~/.local/share/<product>) unless set.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// Back to the defaults (used by Runtime::Reset).
    static void ResetState();

private:
    friend class Runtime;
    static void SetFocusedState(bool f);
    static void SetPausedState(bool p);
};

}  // namespace engine
