/*
 * Detaches the click listeners from the reward view's buttons, passing over a missing button.
 */
#include "hall/rewards/CommonRewardBhvr.h"

void CommonRewardBhvr::RemoveAllListen()
{
    if (engine::Button* button = GetButton.Get()) button->onClick.RemoveAllListeners();
    if (engine::Button* button = MountingsExtraButton.Get()) button->onClick.RemoveAllListeners();
}
