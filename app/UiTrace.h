#pragma once
// A test-only trace of what a player could touch, for driving the real window from outside the
// process (the X server test): with --trace-ui the game prints, every few frames, the screen
// points of the buttons the first start leads through and the drag that brings the gun's aim onto
// the nearest target. The shipped game never prints it.

#include <cstdint>
#include <cstdio>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
}

namespace app {

/// Active, and no canvas group above it hides it or lets touches through.
bool Touchable(engine::GameObject* go);
/// The window registered under this controller name ("HallWin") is open.
bool WindowOpen(const char* name);
/// The battle window is open and undecided.
bool InBattle();
/// The finger drag, in screen pixels, that brings the aim onto the nearest live target; false
/// without one in front of the camera.
bool AimDrag(glm::vec2& drag);

/// Prints one snapshot to out:
///   trace: frame F screen W H dpi D stage S guide G battle 0|1
///   trace: window NAME        (one per open window)
///   trace: at PATH X Y        (one per touchable object; game screen pixels, origin bottom left)
///   trace: aim DX DY          (in battle: the finger drag, in screen pixels, to the aim's target)
///   trace: end
void PrintUiTrace(std::FILE* out);

}  // namespace app
