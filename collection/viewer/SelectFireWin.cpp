/*
 * Runs the picker around one id, mCurViewFireId. It starts as the equipped effect, follows
 * EVENT_CHANGE_VIEW_GUN_FIRE, and decides which of three buttons shows. Use writes it to
 * PlayerMixProxy; closing on an effect that isn't equipped asks the gun viewer to restore its own.
 * The list is filled after the opening animation and emptied when the hiding one begins.
 */
#include "collection/viewer/SelectFireWin.h"

#include <string>

#include "collection/economy/PlayerMixProxy.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

namespace {

PlayerMixProxy* Mix()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

CfgMuzzleFXProxy* Catalog()
{
    return GameDB::HasInstance() ? GameDB::Instance().CfgMuzzleFXProxy.get() : nullptr;
}

void SetActive(engine::Component* c, bool on)
{
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void SelectFireBhvr::RemoveAllListen()
{
    for (engine::Button* b : {LockButton.Get(), UsingButton.Get(), UseButton.Get(), CloseButton.Get()}) {
        if (b) b->onClick.RemoveAllListeners();
    }
}

UIWindow::ListenMap SelectFireWin::ListenEvents()
{
    return {{EventName::EVENT_CHANGE_VIEW_GUN_FIRE, EventFunc(this, &SelectFireWin::OnChangeViewFire)}};
}

void SelectFireWin::OnSetBehavior()
{
    auto* view = ViewAs<SelectFireBhvr>();
    if (!view) return;
    if (engine::Button* b = view->UseButton.Get()) b->onClick.AddListener(this, &SelectFireWin::OnClickUseButton);
    if (engine::Button* b = view->CloseButton.Get()) b->onClick.AddListener(this, &SelectFireWin::OnClickCloseButton);
}

void SelectFireWin::OnShow()
{
    UIWindow::OnShow();
    // Must be set before OnOpenAniComplete, which uses this id to choose the row where the list
    // starts.
    if (PlayerMixProxy* mix = Mix()) mCurViewFireId = mix->GetCurEquipEffect();
    UpdateButton();
}

void SelectFireWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    CfgMuzzleFXProxy* catalog = Catalog();
    auto* view = ViewAs<SelectFireBhvr>();
    if (!catalog || !view) return;
    // Comes before the refill because each row compares its id with the catalog's viewed id while
    // it is being filled.
    catalog->ResetViewGunFire();
    if (engine::LoopVerticalScrollRect* list = view->LoopVerticalScroll.Get()) {
        list->SetTotalCount(static_cast<int>(catalog->MaxNum()));
        // An equipped id the catalog lacks starts the list at its top.
        uint32_t start = catalog->GetWeaEffIndex(std::to_string(mCurViewFireId));
        // With 8 effects the valid starts are 0 to 7; 8 or more becomes 0.
        if (start >= catalog->MaxNum()) start = 0;
        list->RefillCells(static_cast<int>(start));
    }
}

void SelectFireWin::OnBeginPlayHideAni()
{
    auto* view = ViewAs<SelectFireBhvr>();
    if (engine::LoopVerticalScrollRect* list = view ? view->LoopVerticalScroll.Get() : nullptr) {
        list->SetTotalCount(0);
        list->RefillCells(0);
    }
}

void SelectFireWin::OnChangeViewFire(const engine::Args& args)
{
    mCurViewFireId = engine::ArgUInt(args, 0);
    UpdateButton();
}

void SelectFireWin::UpdateButton()
{
    auto* view = ViewAs<SelectFireBhvr>();
    PlayerMixProxy* mix = Mix();
    if (!view || !mix) return;
    // One button shows at a time. With effect 3 equipped, viewing 3 shows Using, viewing an
    // unlocked 5 shows Use, and viewing a locked 5 shows Lock.
    const bool using_ = mCurViewFireId == mix->GetCurEquipEffect();
    const bool unlocked = mix->IsUnlockWeaEff(mCurViewFireId);
    SetActive(view->UsingButton.Get(), using_);
    SetActive(view->UseButton.Get(), !using_ && unlocked);
    SetActive(view->LockButton.Get(), !using_ && !unlocked);
}

void SelectFireWin::OnClickUseButton()
{
    PlayerMixProxy* mix = Mix();
    if (!mix || !mix->IsUnlockWeaEff(mCurViewFireId)) return;
    mix->SetCurEquipEffect(mCurViewFireId);
    UpdateButton();
}

void SelectFireWin::OnClickCloseButton()
{
    PlayerMixProxy* mix = Mix();
    // After Use the two ids are equal, so closing then sends no reset.
    if (mix && mCurViewFireId != mix->GetCurEquipEffect()) {
        EventManger::Instance().Trigger(EventName::EVENT_RESET_VIEW_GUN_FIRE);
    }
    Hide();
}
