/*
 * Detaches the click handlers of both buttons, skipping a reference that is unset.
 */
#include "hall/rewards/FreeGunUpBhvr.h"

void FreeGunUpBhvr::RemoveAllListen()
{
    if (engine::Button* button = CancleButton.Get()) button->onClick.RemoveAllListeners();
    if (engine::Button* button = FreeButton.Get()) button->onClick.RemoveAllListeners();
}
