/*
 * Drops the click listeners of two buttons and the change listeners of two toggles, skipping
 * unbound ones.
 */
#include "activities/ShopBhvr.h"

void ShopBhvr::RemoveAllListen()
{
    for (engine::Button* button : {CloseBtn.Get(), BgButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
    for (engine::Toggle* toggle : {ShopToggle.Get(), PrivilegeToggle.Get()}) {
        if (toggle) toggle->onValueChanged.RemoveAllListeners();
    }
}
