/*
 * Drops the click listeners of the view's five buttons, skipping unbound ones.
 */
#include "activities/daily/LuckyBhvr.h"

void LuckyBhvr::RemoveAllListen()
{
    for (engine::Button* button :
         {_closeBtn.Get(), _closeBtn2.Get(), _freeVideoBtn.Get(), _introduceBtn.Get(), _diamondBtn.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}
