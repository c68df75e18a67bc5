/*
 * Detaches all click listeners from both buttons; the captions have none, and null references are
 * skipped.
 */
#include "framework/ui/windows/MessageCloseTwoBtnBhvr.h"

void MessageCloseTwoBtnBhvr::RemoveAllListen()
{
    if (engine::Button* button = CloseButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
    if (engine::Button* button = ConfirmButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}
