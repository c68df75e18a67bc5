/*
 * Keeps the process-wide application state in one struct and hands it out through static getters
 * and setters. The setters only store a value: Quit, for instance, raises a flag that stays up
 * until ResetState, and the host has to read it through quitRequested.
 */
#include "engine/core/Application.h"

#include <cstdlib>

namespace engine {
namespace {
struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool focused = true;
    bool paused = false;
    bool quit = false;
    int sleepTimeout = SleepTimeout::SystemSetting;
    int targetFrameRate = -1;
    std::string version = "1.0.0";
    std::string productName = "Lumo";
    std::string dataPath;
};
AppState& State()
{
    // Built on first use, so calls made during static initialisation elsewhere find it ready.
    static AppState s;
    return s;
}
}  // namespace

RuntimePlatform Application::platform()
{
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform p)
{
    State().platform = p;
}
bool Application::isFocused()
{
    return State().focused;
}
bool Application::isPaused()
{
    return State().paused;
}
void Application::Quit()
{
    State().quit = true;
}
bool Application::quitRequested()
{
    return State().quit;
}
int Application::sleepTimeout()
{
    return State().sleepTimeout;
}
void Application::SetSleepTimeout(int t)
{
    State().sleepTimeout = t;
}
int Application::targetFrameRate()
{
    return State().targetFrameRate;
}
const std::string& Application::version()
{
    return State().version;
}
const std::string& Application::productName()
{
    return State().productName;
}
void Application::SetProductName(std::string n)
{
    State().productName = std::move(n);
}

std::string Application::persistentDataPath()
{
    auto& s = State();
    // A path that was set wins and is returned as it is, without the product name. Otherwise the
    // path is built anew on each call, and an empty variable counts as unset: with only
    // HOME=/home/u and product "Lumo" it is /home/u/.local/share/Lumo.
    if (!s.dataPath.empty()) return s.dataPath;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + s.productName;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/" + s.productName;
    return "./" + s.productName;
}
void Application::SetPersistentDataPath(std::string path)
{
    State().dataPath = std::move(path);
}

void Application::ResetState()
{
    auto& s = State();
    // Copied out first, because the assignment below overwrites every field.
    std::string dataPath = s.dataPath;
    std::string product = s.productName;
    RuntimePlatform platform = s.platform;
    s = AppState{};
    // The data folder, product and platform are settings of the process, not of one run.
    s.dataPath = std::move(dataPath);
    s.productName = std::move(product);
    s.platform = platform;
}

void Application::SetFocusedState(bool f)
{
    State().focused = f;
}
void Application::SetPausedState(bool p)
{
    State().paused = p;
}

}  // namespace engine
