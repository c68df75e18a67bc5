#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Keys the game and the hosts know. Escape is the phone's Back key.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 304,
    LeftControl = 306,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
};

/// Phase of a touch.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// One pointer event of this frame, in screen pixels (origin bottom-left, y up).
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int pointerId = 0;
    glm::vec2 position{0.0f};
};

/// Input state of the current frame, filled by the host before Runtime::Frame and cleared of its
/// per-frame parts at the end of the frame.
class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static glm::vec3 mousePosition();
    static int touchCount();
    /// Touch i (only 0 exists; a default touch when out of range).
    static Touch GetTouch(int i);
    static bool touchSupported();
    static glm::vec3 acceleration();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool v);
    /// Text typed this frame (UTF-8).
    static const std::string& inputString();
    /// Pointer events of this frame in arrival order (engine/ui reads them in the Input phase).
    static const std::vector<PointerEvent>& pointerEvents();

    // For hosts.
    static void SetKeyState(KeyCode k, bool down);
    static void SetMouseButtonState(int button, bool down);
    static void SetMousePosition(const glm::vec2& p);
    /// Feeds one pointer event: updates the mouse button 0, position and the single touch.
    static void PushPointerEvent(const PointerEvent& e);
    static void SetAcceleration(const glm::vec3& a);
    static void AppendInputText(const std::string& utf8);
    /// Clears the per-frame parts (down/up edges, typed text, pointer events). Called by the
    /// Runtime at the end of each frame.
    static void EndFrame();
    /// Back to nothing pressed.
    static void ResetState();
};

}  // namespace engine
