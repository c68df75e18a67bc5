/*
 * Clears the click listeners of the view's four buttons, skipping unbound ones.
 */
#include "hall/videos/OfflineBhvr.h"

void OfflineBhvr::RemoveAllListen()
{
    for (auto* button : {CloseButton.Get(), BgButton.Get(), ThreeButton.Get(), DoubleButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
