/*
 * Detaches the click listeners from the offer view's two buttons, passing over a missing one.
 */
#include "hall/rewards/FreeGoldBhvr.h"

void FreeGoldBhvr::RemoveAllListen()
{
    if (engine::Button* button = CloseButton.Get()) button->onClick.RemoveAllListeners();
    if (engine::Button* button = FreeButton.Get()) button->onClick.RemoveAllListeners();
}
