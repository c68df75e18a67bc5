/*
 * Drops the click listeners of both buttons, skipping missing ones.
 */
#include "activities/daily/ReceiveLuckyBhvr.h"

void ReceiveLuckyBhvr::RemoveAllListen()
{
    for (engine::Button* button : {_conformBtn.Get(), _closeBtn.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
