/*
 * Detaches all click listeners from both buttons, skipping a button whose reference gives null.
 */
#include "framework/ui/windows/MessageCloseBhvr.h"

void MessageCloseBhvr::RemoveAllListen()
{
    if (engine::Button* button = CloseButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
    if (engine::Button* button = ConfirmButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}
