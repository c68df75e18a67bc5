#pragma once

class UIBehavior;
class UIWindow;
namespace engine {
class Button;
}

/// What the desktop Back key (Esc) does: the topmost open window takes it. A pop-up does what its
/// close button does (nothing when it has none, or when that button takes no tap now); the battle
/// pauses; the hall asks before quitting; loading screens and the touch blocker of a template
/// load take it and do nothing. A playing rewarded video takes it before any window.
class BackKey {
public:
    /// Gives the desktop Back key to Press.
    static void Install();
    /// One Back press.
    static void Press();
    /// The topmost open window, the toast and the top resource bar let through; nullptr for none.
    static UIWindow* TopWindow();
    /// The view's close button when a tap could reach it now, else nullptr.
    static engine::Button* CloseButtonOf(const UIBehavior* view);
    /// "Quit the game?" in the two-button box; quits on its confirm.
    static void AskQuit();
};
