/*
 * Runs the window that ends a lost level battle. Showing it marks the loss on the battle proxy and
 * resets the view. The back button hands BackToHall to the cover, which reloads the game scene and
 * calls it once the load is reported; BattleResult then closes this window and brings up the hall.
 */
#include "battle/windows/BattleLevelFailedWin.h"

#include "battle/modes/PlayerBattleProxy.h"
#include "battle/windows/BattleResult.h"
#include "data/player/GameDB.h"
#include "engine/anim/Animator.h"
#include "engine/data/Format.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"

void BattleLevelFailedWin::OnSetBehavior()
{
    BattleLevelFailedBhvr* view = mUIResView();
    if (engine::Button* b = view ? view->BackButton.Get() : nullptr) {
        b->onClick.AddListener(this, &BattleLevelFailedWin::OnClickBack);
    }
}

void BattleLevelFailedWin::OnShow()
{
    UIWindow::OnShow();
    mLeaving = false;
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (battle) battle->isPrevGameLevelFail = true;
    BattleLevelFailedBhvr* view = mUIResView();
    if (!view) return;
    // ShowLoading leaves the cover opaque, so a new showing has to clear it first.
    if (BattleQuit* quit = view->battleQuit.Get()) quit->ShowLoadImage(false);
    if (engine::Text* t = view->StageText.Get()) {
        t->SetText(engine::Format(LanguageUtil::GetLanguage("KEY_STAGE"), battle ? battle->CurStage() : 0));
    }
    if (engine::Animator* animator = view->GetComponent<engine::Animator>()) animator->Play("Levelfail", -1, 0.0f);
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->Play(SoundName::Lose);
}

void BattleLevelFailedWin::OnClickBack()
{
    if (mLeaving) return;
    BattleLevelFailedBhvr* view = mUIResView();
    BattleQuit* quit = view ? view->battleQuit.Get() : nullptr;
    if (!quit) return;
    // Set only once the cover is known to exist: without one the click does nothing, and a set
    // flag would refuse every later press of this showing.
    mLeaving = true;
    quit->ShowLoading([this] { BackToHall(); });
}

void BattleLevelFailedWin::BackToHall()
{
    // The cover calls on every scene report of its life; the way home runs once.
    if (!IsBindUI() || !isCanHide()) return;
    BattleResult::ReturnToHall(this, [] { EventManger::Instance().Trigger(EventName::EVENT_BATTLE_RETURN_HALL); });
}

void BattleLevelFailedWin::OnHide()
{
    UIWindow::OnHide();
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->ContinueBacksound();
}
