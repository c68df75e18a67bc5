/*
 * Passes the success view's events on to the actions the window sets, skipping one that is not
 * set, and fades the multiplier button in. Removing the listeners also kills both button fades.
 */
#include "battle/windows/BattleSuccessBhvr.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/UiAnimation.h"

void BattleSuccessBhvr::OnGetReward()
{
    if (onGetReward) onGetReward();
}

void BattleSuccessBhvr::ShowMultipleBtnAni()
{
    if (engine::CanvasGroup* group = MultipleBtnCanvas.Get()) {
        // An earlier fade would go on writing the same alpha.
        engine::Tweens::Kill(group);
        engine::UiTweens::Fade(group, 1.0f, 1.0f);
    }
}

void BattleSuccessBhvr::ShowTreasureChest()
{
    if (onShowTreasureChest) onShowTreasureChest();
}

void BattleSuccessBhvr::RemoveAllListen()
{
    if (engine::Button* b = CloseBtn.Get()) b->onClick.RemoveAllListeners();
    if (engine::CanvasGroup* g = CloseBtnCanvas.Get()) engine::Tweens::Kill(g);
    if (engine::CanvasGroup* g = MultipleBtnCanvas.Get()) engine::Tweens::Kill(g);
}
