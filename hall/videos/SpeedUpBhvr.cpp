/*
 * Clears the click listeners of the view's four buttons, skipping unbound ones.
 */
#include "hall/videos/SpeedUpBhvr.h"

void SpeedUpBhvr::RemoveAllListen()
{
    for (auto* button : {CloseButton.Get(), BgButton.Get(), BuyButton.Get(), DoubleButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
