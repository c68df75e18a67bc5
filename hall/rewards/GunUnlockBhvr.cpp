/*
 * Detaches the click handlers of both buttons, skipping a reference that is unset.
 */
#include "hall/rewards/GunUnlockBhvr.h"

void GunUnlockBhvr::RemoveAllListen()
{
    if (engine::Button* button = SingleBtn.Get()) button->onClick.RemoveAllListeners();
    if (engine::Button* button = DoubleBtn.Get()) button->onClick.RemoveAllListeners();
}
