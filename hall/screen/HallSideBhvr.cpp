/*
 * Removes the click listeners from the drawer's six buttons, skipping any unset reference.
 */
#include "hall/screen/HallSideBhvr.h"

void HallSideBhvr::RemoveAllListen()
{
    for (auto* button :
         {NoticeButton.Get(), MailButton.Get(), TaskButton.Get(), SettingButton.Get(), BgButton.Get(), ArrowButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
