#pragma once
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class GameObject;
class HeadlessHost;

/// Scripted pointer input on UI objects for headless runs and tests: objects are found by
/// name or "a/b/c" path and hit at the screen point of their rectangle's centre.
class UiHeadless {
public:
    /// The screen point of the centre of go's rectangle (through its canvas); false without one.
    static bool ScreenPointOf(const GameObject* go, glm::vec2& screen);
    static bool ScreenPointOf(std::string_view path, glm::vec2& screen);
    /// Press and release on the object in two frames; false when it is not found.
    static bool TapObject(HeadlessHost& host, std::string_view path);
    /// Press and release at a screen point (two frames).
    static void TapAt(HeadlessHost& host, const glm::vec2& screen);
};

}  // namespace engine
