/*
 * Detaches the background button's click listeners, if the button exists.
 */
#include "framework/ui/windows/ObstructTouchBhvr.h"

void ObstructTouchBhvr::RemoveAllListen()
{
    if (engine::Button* button = BgButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}
