/*
 * Clears the click listeners of both buttons, skipping unbound ones.
 */
#include "hall/videos/MessageChallengeBhvr.h"

void MessageChallengeBhvr::RemoveAllListen()
{
    for (auto* button : {CloseButton.Get(), FreeButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
