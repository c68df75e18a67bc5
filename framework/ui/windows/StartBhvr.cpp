/*
 * Detaches the tip button's click listeners, if the button exists.
 */
#include "framework/ui/windows/StartBhvr.h"

void StartBhvr::RemoveAllListen()
{
    if (engine::Button* button = TipButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}
