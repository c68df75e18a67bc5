/*
 * Drops the close button's click listeners when the button is bound.
 */
#include "activities/daily/LuckyInfoBhvr.h"

void LuckyInfoBhvr::RemoveAllListen()
{
    if (engine::Button* button = _closeBtn.Get()) button->onClick.RemoveAllListeners();
}
