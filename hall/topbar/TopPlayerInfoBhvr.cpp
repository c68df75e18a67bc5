/*
 * Clears the click listeners of the bar's one button, if bound.
 */
#include "hall/topbar/TopPlayerInfoBhvr.h"

void TopPlayerInfoBhvr::RemoveAllListen()
{
    if (engine::Button* button = RolInfoButton.Get()) button->onClick.RemoveAllListeners();
}
