/*
 * Keeps the input state in one static InputState, which hosts write through the setters and game
 * code reads through the getters. Held keys, pointer position and an ongoing touch last across
 * frames, while edges, typed text and the event list last until EndFrame. Hosts must therefore
 * feed input before the frame that should see it.
 */
#include "engine/core/Input.h"

#include <bitset>
#include <unordered_set>

namespace engine {
namespace {
constexpr int kMaxKey = 512;
struct InputState {
    std::bitset<kMaxKey> held, down, up;
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    glm::vec2 mouse{0.0f};
    glm::vec3 acceleration{0.0f, 0.0f, -1.0f};
    bool multiTouch = true;
    bool touchSupported = true;
    bool touchActive = false;
    bool touchEndedThisFrame = false;
    Touch touch;
    std::string text;
    std::vector<PointerEvent> events;
};
InputState& S()
{
    static InputState s;
    return s;
}
// Out-of-range codes share slot 0 with KeyCode::None. SetKeyState refuses to write that slot, so
// reading code 600, for example, gives false instead of indexing past the bitset.
int Idx(KeyCode k)
{
    int i = static_cast<int>(k);
    return (i >= 0 && i < kMaxKey) ? i : 0;
}
}  // namespace

bool Input::GetKey(KeyCode k)
{
    return S().held[Idx(k)];
}
bool Input::GetKeyDown(KeyCode k)
{
    return S().down[Idx(k)];
}
bool Input::GetKeyUp(KeyCode k)
{
    return S().up[Idx(k)];
}
glm::vec3 Input::mousePosition()
{
    return glm::vec3(S().mouse, 0.0f);
}
int Input::touchCount()
{
    // A touch still counts in the frame it ends, so that callers looping over touches get to see
    // the Ended phase.
    return (S().touchActive || S().touchEndedThisFrame) ? 1 : 0;
}
Touch Input::GetTouch(int i)
{
    return i == 0 ? S().touch : Touch{};
}
bool Input::touchSupported()
{
    return S().touchSupported;
}
glm::vec3 Input::acceleration()
{
    return S().acceleration;
}
bool Input::multiTouchEnabled()
{
    return S().multiTouch;
}
void Input::SetMultiTouchEnabled(bool v)
{
    S().multiTouch = v;
}
const std::string& Input::inputString()
{
    return S().text;
}
const std::vector<PointerEvent>& Input::pointerEvents()
{
    return S().events;
}

void Input::SetKeyState(KeyCode k, bool isDown)
{
    auto& s = S();
    int i = Idx(k);
    if (i == 0) return;
    // Edges are set only on a change, so a key-repeat while held adds none. A press and release
    // within one frame sets both down and up and leaves held false.
    if (isDown && !s.held[i]) s.down[i] = true;
    if (!isDown && s.held[i]) s.up[i] = true;
    s.held[i] = isDown;
}

void Input::SetMouseButtonState(int b, bool isDown)
{
    if (b < 0 || b >= 3) return;
    auto& s = S();
    if (isDown && !s.mouseHeld[b]) s.mouseDown[b] = true;
    if (!isDown && s.mouseHeld[b]) s.mouseUp[b] = true;
    s.mouseHeld[b] = isDown;
}

void Input::SetMousePosition(const glm::vec2& p)
{
    S().mouse = p;
}

void Input::PushPointerEvent(const PointerEvent& e)
{
    auto& s = S();
    s.events.push_back(e);
    // Saved before the position is overwritten, since the delta needs it: from (10, 20) to (14,
    // 25) gives (4, 5).
    glm::vec2 old = s.touch.position;
    s.mouse = e.position;
    s.touch.fingerId = e.pointerId;
    s.touch.position = e.position;
    switch (e.kind) {
    case PointerEvent::Kind::Down:
        SetMouseButtonState(0, true);
        s.touchActive = true;
        s.touch.phase = TouchPhase::Began;
        s.touch.deltaPosition = glm::vec2(0.0f);
        break;
    case PointerEvent::Kind::Move:
        // A move with no touch down, such as a hovering mouse, updates positions but leaves phase
        // and delta alone.
        if (s.touchActive) {
            s.touch.phase = TouchPhase::Moved;
            s.touch.deltaPosition = e.position - old;
        }
        break;
    case PointerEvent::Kind::Up:
        SetMouseButtonState(0, false);
        if (s.touchActive) {
            s.touchActive = false;
            s.touchEndedThisFrame = true;
            s.touch.phase = TouchPhase::Ended;
            s.touch.deltaPosition = e.position - old;
        }
        break;
    }
}

void Input::SetAcceleration(const glm::vec3& a)
{
    S().acceleration = a;
}
void Input::AppendInputText(const std::string& utf8)
{
    S().text += utf8;
}

void Input::EndFrame()
{
    auto& s = S();
    s.down.reset();
    s.up.reset();
    for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    s.text.clear();
    s.events.clear();
    s.touchEndedThisFrame = false;
    // A finger that stays down without new events must read as Stationary with no delta in the
    // next frame, not repeat its last move.
    if (s.touchActive) {
        s.touch.phase = TouchPhase::Stationary;
        s.touch.deltaPosition = glm::vec2(0.0f);
    }
}

void Input::ResetState()
{
    auto& s = S();
    // Settings go back to their defaults too: multi-touch on and acceleration (0, 0, -1).
    s = InputState{};
}

}  // namespace engine
