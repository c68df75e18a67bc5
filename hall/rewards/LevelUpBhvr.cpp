/*
 * Passes the blink on to the reward view and detaches the get button's click handlers.
 */
#include "hall/rewards/LevelUpBhvr.h"

void LevelUpBhvr::OnBlinkBtn()
{
    if (::FiveRewardView* reward = FiveRewardView.Get()) reward->PlayAni();
}

void LevelUpBhvr::RemoveAllListen()
{
    if (engine::Button* button = GetButton.Get()) button->onClick.RemoveAllListeners();
}
