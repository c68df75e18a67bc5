#pragma once

#include <functional>

class UIWindow;

/// The way home shared by the result windows: close the result window, show the hall by name and,
/// once it is shown, end the battle state and run the window's own hall action.
class BattleResult {
public:
    /// Closes result, then shows "HallWin" and runs hallAction after it is shown (at once when
    /// the hall is already showing or missing); the battle state goes off before hallAction.
    static void ReturnToHall(UIWindow* result, std::function<void()> hallAction);
};
