#pragma once
// A test-only trace of what a player could touch, for driving the real window from outside the
// process (the X server test, scripts with xdotool): with --trace-ui the game prints, every few
// frames, the open windows, every button of each with the window point to click, and in battle
// the mouse move that brings the gun's aim onto the middle of the nearest target's hit box. The
// shipped game never prints it.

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
/// The finger drag, in screen pixels (y up), that brings the aim onto the middle of the nearest
/// live target's hit box; false without one in front of the camera.
bool AimDrag(glm::vec2& drag);

/// Prints one snapshot to out. Points are window coordinates as the window system and xdotool
/// count them: pixels from the window's top-left corner, y down.
///   trace: frame F screen W H window WW WH dpi D stage S guide G battle 0|1
///                             (screen: the game's pixels; window: the window's own size)
///   trace: window NAME        (one per open window, by controller name)
///   trace: at PATH X Y        (every active, interactable button or toggle of every open window,
///                             by its path from the window's view, "Hall/BattleButton"; the
///                             guide's lifted targets as "Guide/TargetBox/NAME"; the point is the
///                             middle of its box; a second object of the same path gets "#2")
///   trace: aim DX DY          (in battle: the mouse move, in window pixels, y down, that brings
///                             the aim onto the middle of the nearest live target's hit box)
///   trace: end
void PrintUiTrace(std::FILE* out);

}  // namespace app
