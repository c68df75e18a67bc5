/*
 * Strips the click listeners from the supply view's three buttons, skipping unset ones.
 */
#include "hall/videos/SupplyBhvr.h"

void SupplyBhvr::RemoveAllListen()
{
    for (auto* button : {DiamondButton.Get(), FreeButton.Get(), CloseButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
