/*
 * Drives the gun viewer from two ids, mCurViewGunId and mCurViewFireEffeId. OnShow loads both from
 * what is equipped, fills the panels and subscribes to the event bus. The switch buttons change
 * the gun id, and EVENT_CHANGE_SELECT_GUN_FIRE changes the effect id, while a mere preview leaves
 * the effect id alone. Use writes both ids to PlayerMixProxy; Close announces the equipped gun
 * instead. OnHide takes down what OnShow set up: model, panels, bus handlers and timer, before the
 * base class runs.
 */
#include "collection/viewer/SelectGunWin.h"

#include "collection/viewer/GunPropertyView.h"
#include "collection/HallHooks.h"
#include "collection/pendant/PendantBoxView.h"
#include "collection/pendant/PendantView.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "collection/viewer/SelectFireWin.h"
#include "collection/viewer/ViewerGun.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "engine/ui/events/PointerEventData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/services/Timer.h"
#include "framework/services/TimerManager.h"
#include "framework/ui/PanelManager.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

PlayerMixProxy* Mix()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

PlayerPendantProxy* Pendants()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerPendantProxy.get() : nullptr;
}

void SetActive(engine::GameObject* go, bool on)
{
    if (go) go->SetActive(on);
}

// The pointer type picks the overload: a GameObject is switched itself, while a component such as
// a button switches the object it sits on.
void SetActive(engine::Component* c, bool on)
{
    if (c) c->gameObject()->SetActive(on);
}

SelectGunWin* Viewer()
{
    return PanelManager::Find<SelectGunWin>();
}

}  // namespace

void SelectGunWin::Install()
{
    // Both callbacks look the window up on each call and capture nothing, so they hold no pointer
    // that could outlive it. Without a viewer the first does nothing and the second returns null.
    HallHooks::Table().selectGunWin = [] {
        if (SelectGunWin* win = Viewer()) win->Show();
    };
    ViewerGun::ViewerCamera = []() -> engine::Transform* {
        SelectGunWin* win = Viewer();
        return win ? win->GetWeaponCamera() : nullptr;
    };
}

engine::Transform* SelectGunWin::GetWeaponCamera() const
{
    SelectGunBhvr* view = GetUI();
    ::GunPropertyView* panel = view ? view->GunPropertyView.Get() : nullptr;
    return panel ? panel->_weaponCamera.Get() : nullptr;
}

void SelectGunWin::OnSetBehavior()
{
    SelectGunBhvr* view = GetUI();
    if (!view) return;
    if (engine::Button* b = view->CloseButton.Get()) b->onClick.AddListener(this, &SelectGunWin::OnClickClose);
    if (engine::Button* b = view->UseButton.Get()) b->onClick.AddListener(this, &SelectGunWin::OnClickUseGunButton);
    if (::GunPropertyView* panel = view->GunPropertyView.Get()) {
        if (engine::Button* b = panel->IconBtn.Get()) b->onClick.AddListener(this, &SelectGunWin::OnClickGun);
    }
    if (engine::Toggle* t = view->EquipPendantToggle.Get())
        t->onValueChanged.AddListener(this, &SelectGunWin::OnEquipPendantToggle);
    if (engine::Toggle* t = view->ComposePendantToggle.Get()) {
        t->onValueChanged.AddListener(this, &SelectGunWin::OnComposePendantToggle);
    }
    if (engine::Toggle* t = view->BoxPendantToggle.Get())
        t->onValueChanged.AddListener(this, &SelectGunWin::OnBoxPendantToggle);
    if (engine::Button* b = view->SwitchLeftButton.Get()) b->onClick.AddListener(this, &SelectGunWin::OnClickSwitchLeft);
    if (engine::Button* b = view->SwitchRightButton.Get()) b->onClick.AddListener(this, &SelectGunWin::OnClickSwitchRight);
    if (engine::Button* b = view->GunFireButton.Get()) b->onClick.AddListener(this, &SelectGunWin::OnClickGunFire);
    // The box view is initialized here, with the listeners, whereas PendantView gets its Init on
    // each OnShow.
    if (::PendantBoxView* box = view->PendantBoxView.Get()) box->Initialize();
}

void SelectGunBhvr::RemoveAllListen()
{
    // UsingButton and LockButton are left out because OnSetBehavior adds no listener to them. A
    // listener added there to another of this view's controls needs its entry here.
    for (engine::Button* b :
         {CloseButton.Get(), UseButton.Get(), SwitchLeftButton.Get(), SwitchRightButton.Get(), GunFireButton.Get()}) {
        if (b) b->onClick.RemoveAllListeners();
    }
    for (engine::Toggle* t : {EquipPendantToggle.Get(), ComposePendantToggle.Get(), BoxPendantToggle.Get()}) {
        if (t) t->onValueChanged.RemoveAllListeners();
    }
}

void SelectGunWin::OnShow()
{
    UIWindow::OnShow();
    SelectGunBhvr* view = GetUI();
    PlayerMixProxy* mix = Mix();
    if (!view || !mix) return;
    // Both ids are reloaded on each showing, so a gun or effect that was only browsed last time is
    // forgotten.
    mCurViewGunId = mix->GetCurEquipGun();
    mCurViewFireEffeId = mix->GetCurEquipEffect();
    if (::GunPropertyView* panel = view->GunPropertyView.Get()) panel->UpdateData(mCurViewGunId, false);
    UpdateUseButton();
    UpdateSwitchButton();

    // OnShow can run again without an OnHide in between; the flag keeps the handlers from being
    // registered twice, which would run each of them twice per event. Unlisten clears it.
    if (!mListening) {
        mListening = true;
        EventManger& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE, EventFunc(this, &SelectGunWin::OnRotate));
        bus.Register(EventName::EVENT_CHANGE_VIEW_GUN_FIRE, EventFunc(this, &SelectGunWin::OnPrepareGunEffect));
        bus.Register(EventName::EVENT_CHANGE_SELECT_GUN_FIRE, EventFunc(this, &SelectGunWin::OnChangeSelectFire));
        bus.Register(EventName::EVENT_RESET_VIEW_GUN_FIRE, EventFunc(this, &SelectGunWin::OnResetGunEffect));
        bus.Register(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE, EventFunc(this, &SelectGunWin::UpdateFireNewTag));
        bus.Register(EventName::EVENT_PENDANT_COMPOSE_SUCCESS, EventFunc(this, &SelectGunWin::UpdatePendantRedDots));
        bus.Register(EventName::EVENT_EQUIP_ONE_PENDANT, EventFunc(this, &SelectGunWin::UpdatePendantRedDots));
        bus.Register(EventName::EVENT_GET_NEW_PENDANT, EventFunc(this, &SelectGunWin::UpdatePendantRedDots));
    }

    // Init comes before OnEquipPendantToggle below, which already asks this view to show its equip
    // page.
    if (::PendantView* pendants = view->PendantView.Get()) pendants->Init();
    // The toggles are set silently and the handler is then called by hand. This opens the equip
    // page once, even when the toggle was already on and would have reported no change.
    if (engine::Toggle* t = view->EquipPendantToggle.Get()) t->SetIsOnWithoutNotify(true);
    if (engine::Toggle* t = view->ComposePendantToggle.Get()) t->SetIsOnWithoutNotify(false);
    if (engine::Toggle* t = view->BoxPendantToggle.Get()) t->SetIsOnWithoutNotify(false);
    OnEquipPendantToggle(true);

    UpdateFireNewTag();
    UpdateBoxRedDot();
    UpdatePendantRedDots();
    if (TimerManager* tm = TimerManager::InstanceIfAlive()) {
        // The old timer is cancelled first, so repeated showings don't pile up timers. None of the
        // events registered above refreshes the box's red dot, which is why a timer does it. Its
        // callback captures this, so OnHide must cancel it.
        if (mCheckPendantBoxRedTagTimer) tm->CancelTimer(mCheckPendantBoxRedTagTimer);
        mCheckPendantBoxRedTagTimer = tm->Register(
            1.0f, [this] { UpdateBoxRedDot(); }, {}, true, false, view);
    }
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisEnterMountingsView();
}

void SelectGunWin::Unlisten()
{
    if (!mListening || !EventManger::HasInstance()) return;
    mListening = false;
    EventManger& bus = EventManger::Instance();
    // Mirrors the registrations in OnShow, with the same event and method in each pair. An event
    // added there must be added here too, or its handler stays on the bus after the window hides.
    bus.Unregister(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE, EventFunc(this, &SelectGunWin::OnRotate));
    bus.Unregister(EventName::EVENT_CHANGE_VIEW_GUN_FIRE, EventFunc(this, &SelectGunWin::OnPrepareGunEffect));
    bus.Unregister(EventName::EVENT_CHANGE_SELECT_GUN_FIRE, EventFunc(this, &SelectGunWin::OnChangeSelectFire));
    bus.Unregister(EventName::EVENT_RESET_VIEW_GUN_FIRE, EventFunc(this, &SelectGunWin::OnResetGunEffect));
    bus.Unregister(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE, EventFunc(this, &SelectGunWin::UpdateFireNewTag));
    bus.Unregister(EventName::EVENT_PENDANT_COMPOSE_SUCCESS, EventFunc(this, &SelectGunWin::UpdatePendantRedDots));
    bus.Unregister(EventName::EVENT_EQUIP_ONE_PENDANT, EventFunc(this, &SelectGunWin::UpdatePendantRedDots));
    bus.Unregister(EventName::EVENT_GET_NEW_PENDANT, EventFunc(this, &SelectGunWin::UpdatePendantRedDots));
}

void SelectGunWin::OnHide()
{
    // The view goes after this: the model and the panels let go of everything first.
    if (SelectGunBhvr* view = GetUI()) {
        if (::GunPropertyView* panel = view->GunPropertyView.Get()) panel->ClearGun();
        if (::PendantBoxView* box = view->PendantBoxView.Get()) box->Hide();
        if (::PendantView* pendants = view->PendantView.Get()) pendants->Close();
    }
    Unlisten();
    // The handle is reset even if the timer manager has already gone, so the next OnShow doesn't
    // try to cancel a stale timer.
    if (mCheckPendantBoxRedTagTimer) {
        if (TimerManager* tm = TimerManager::InstanceIfAlive()) tm->CancelTimer(mCheckPendantBoxRedTagTimer);
        mCheckPendantBoxRedTagTimer.reset();
    }
    UIWindow::OnHide();
}

int32_t SelectGunWin::ShownWeaponType() const
{
    // The viewed gun id is also the key into the weapon table. A missing table or row falls back
    // to weapon type 1.
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    const Configs::WeaponData* row = table ? table->Item(static_cast<long long>(mCurViewGunId)) : nullptr;
    return row ? row->weaponType : 1;
}

void SelectGunWin::UpdateSwitchButton()
{
    SelectGunBhvr* view = GetUI();
    PlayerMixProxy* mix = Mix();
    if (!view || !mix) return;
    // Gun ids run from 1 to GunMaxLevel. With a maximum of 10, gun 1 shows just the right arrow,
    // gun 10 just the left one, and gun 5 both.
    SetActive(view->SwitchLeftButton.Get(), mCurViewGunId > 1);
    SetActive(view->SwitchRightButton.Get(), mCurViewGunId < mix->GunMaxLevel());
}

void SelectGunWin::OnClickSwitchLeft()
{
    // The id is unsigned, so the test also keeps 0 from wrapping round to a huge number.
    if (mCurViewGunId > 1) UpdateGunView(mCurViewGunId - 1);
    UpdateSwitchButton();
}

void SelectGunWin::OnClickSwitchRight()
{
    PlayerMixProxy* mix = Mix();
    // The limit is the highest gun there is, not the highest one the player has, so locked guns
    // can be browsed as well.
    if (mix && mCurViewGunId < mix->GunMaxLevel()) UpdateGunView(mCurViewGunId + 1);
    UpdateSwitchButton();
}

void SelectGunWin::UpdateGunView(uint32_t index)
{
    PlayerMixProxy* mix = Mix();
    SelectGunBhvr* view = GetUI();
    if (!mix || !view || index == 0 || index > mix->GunMaxLevel()) return;
    // If the player's highest gun is 4, index 5 is shown as locked and index 4 as unlocked.
    const bool locked = mix->MyGunMaxLevel() < index;
    // The order matters from here on. The panel must have the new gun before PrepareGunEffect asks
    // it for its model and lock state, and mCurViewGunId must be set before UpdateUseButton and
    // ShownWeaponType read it.
    if (::GunPropertyView* panel = view->GunPropertyView.Get()) panel->UpdateData(index, locked);
    mCurViewGunId = index;
    UpdateUseButton();
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(index), engine::Value(locked)});
    if (mix->IsUnlockWeaEff(mCurViewFireEffeId)) PrepareGunEffect(mCurViewFireEffeId, ShownWeaponType());
}

void SelectGunWin::PrepareGunEffect(uint32_t effectId, int32_t weaponType)
{
    SelectGunBhvr* view = GetUI();
    ::GunPropertyView* panel = view ? view->GunPropertyView.Get() : nullptr;
    engine::GameObject* model = panel ? panel->GetWeapon() : nullptr;
    // A locked gun gets neither effect nor shot, and a panel without a model is skipped.
    if (!panel || panel->GetIsLock() || !model) return;
    ViewerGun* gun = model->GetComponent<ViewerGun>();
    if (!gun) return;
    gun->ShowGunEffect(weaponType, effectId);
    // Follows ShowGunEffect so that the layer refresh takes in what that call changed on the
    // model; the shot comes last and so plays with the new effect.
    panel->RefreshLayer();
    gun->UIShoot();
}

void SelectGunWin::OnClickGun()
{
    SelectGunBhvr* view = GetUI();
    ::GunPropertyView* panel = view ? view->GunPropertyView.Get() : nullptr;
    engine::GameObject* model = panel ? panel->GetWeapon() : nullptr;
    if (!panel || panel->GetIsLock() || !model) return;
    if (ViewerGun* gun = model->GetComponent<ViewerGun>()) gun->UIShoot();
}

void SelectGunWin::OnRotate(const engine::Args& args)
{
    SelectGunBhvr* view = GetUI();
    ::GunPropertyView* panel = view ? view->GunPropertyView.Get() : nullptr;
    engine::GameObject* model = panel ? panel->GetWeapon() : nullptr;
    const auto* e = engine::ArgAny<engine::PointerEventData>(args, 0);
    // Turns the model only for a real drag on an unlocked gun. The pointer data comes out of a
    // generic argument list and is null-tested like the rest.
    if (!panel || panel->GetIsLock() || !model || !e || !e->dragging) return;
    // The sign is flipped: a drag of 12 to the right passes -12 to Turn.
    panel->Turn(-e->delta.x);
}

void SelectGunWin::OnPrepareGunEffect(const engine::Args& args)
{
    const uint32_t id = engine::ArgUInt(args, 0);
    PlayerMixProxy* mix = Mix();
    // Plays the preview without storing the id. mCurViewFireEffeId keeps the selected effect,
    // which is what OnResetGunEffect goes back to.
    if (mix && mix->IsUnlockWeaEff(id)) PrepareGunEffect(id, ShownWeaponType());
}

void SelectGunWin::OnResetGunEffect()
{
    SelectGunBhvr* view = GetUI();
    ::GunPropertyView* panel = view ? view->GunPropertyView.Get() : nullptr;
    engine::GameObject* model = panel ? panel->GetWeapon() : nullptr;
    ViewerGun* gun = model ? model->GetComponent<ViewerGun>() : nullptr;
    if (!panel || panel->GetIsLock() || !gun) return;
    // Restores the selected effect without calling UIShoot, so the model goes back quietly.
    gun->ShowGunEffect(ShownWeaponType(), mCurViewFireEffeId);
    panel->RefreshLayer();
}

void SelectGunWin::OnChangeSelectFire(const engine::Args& args)
{
    // Here the effect does become part of the selection, so the Use button has to be worked out
    // again.
    mCurViewFireEffeId = engine::ArgUInt(args, 0);
    UpdateUseButton();
}

void SelectGunWin::UpdateUseButton()
{
    SelectGunBhvr* view = GetUI();
    PlayerMixProxy* mix = Mix();
    if (!view || !mix) return;
    // One button shows at a time, and Using needs both ids to match. With guns up to 4 owned and
    // gun 3 with effect 2 equipped: gun 5 shows Lock, gun 3 with effect 2 shows Using, and gun 3
    // with effect 7 shows Use.
    const bool locked = mix->MyGunMaxLevel() < mCurViewGunId;
    const bool using_ = !locked && mCurViewGunId == mix->GetCurEquipGun() && mCurViewFireEffeId == mix->GetCurEquipEffect();
    SetActive(view->LockButton.Get(), locked);
    SetActive(view->UsingButton.Get(), using_);
    SetActive(view->UseButton.Get(), !locked && !using_);
}

void SelectGunWin::OnClickUseGunButton()
{
    PlayerMixProxy* mix = Mix();
    SelectGunBhvr* view = GetUI();
    if (!mix || !view) return;
    // Both parts must be unlocked before either is written, so a refusal leaves the equipped pair
    // untouched. UpdateUseButton looks only at the gun's lock, so a locked effect is turned down
    // here.
    if (mCurViewGunId > mix->MyGunMaxLevel() || !mix->IsUnlockWeaEff(mCurViewFireEffeId)) return;
    mix->SwitchEquipGun(mCurViewGunId);
    mix->SetCurEquipEffect(mCurViewFireEffeId);
    // Sent after the proxy has been updated, so a listener that reads the equipped gun finds the
    // new one.
    EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(mCurViewGunId), engine::Value(false)});
    UpdateUseButton();
    if (::GunPropertyView* panel = view->GunPropertyView.Get()) {
        panel->UpdateData(mCurViewGunId, false);
        panel->ClearGun();
    }
    Hide();
}

void SelectGunWin::OnClickClose()
{
    SelectGunBhvr* view = GetUI();
    if (view) {
        if (::GunPropertyView* panel = view->GunPropertyView.Get()) panel->ClearGun();
    }
    if (PlayerMixProxy* mix = Mix()) {
        // Names the equipped gun, so that listeners drop the one being browsed. This call passes
        // the id alone, while the other two also pass a lock flag; listeners must cope with both
        // forms.
        EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(mix->GetCurEquipGun())});
    }
    Hide();
}

void SelectGunWin::OnClickGunFire()
{
    if (SelectFireWin* picker = PanelManager::Find<SelectFireWin>()) picker->Show();
}

void SelectGunWin::OnEquipPendantToggle(bool isOn)
{
    // The toggle also reports being switched off. Nothing is needed then, because the tab that
    // takes over changes the page itself.
    if (!isOn) return;
    // OnShow calls this handler directly, so the guide step is reported on opening the viewer too,
    // not just on a tap on the tab.
    if (GameDB::HasInstance() && GameDB::Instance().PlayerGuideProxy) {
        GameDB::Instance().PlayerGuideProxy->PlayerDoGuideStep(
            GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickSwitchEquipPendant));
    }
    SelectGunBhvr* view = GetUI();
    if (::PendantView* pendants = view ? view->PendantView.Get() : nullptr) pendants->ShowEquipPendantView();
}

void SelectGunWin::OnComposePendantToggle(bool isOn)
{
    if (!isOn) return;
    SelectGunBhvr* view = GetUI();
    if (::PendantView* pendants = view ? view->PendantView.Get() : nullptr) pendants->ShowComposePendantView();
}

void SelectGunWin::OnBoxPendantToggle(bool isOn)
{
    SelectGunBhvr* view = GetUI();
    if (!view) return;
    ::PendantBoxView* box = view->PendantBoxView.Get();
    UpdateBoxRedDot();
    // Unlike the other two tabs, this one acts on being switched off as well: the box is a view of
    // its own, which PendantView doesn't hide, so it has to be closed here.
    if (isOn) {
        if (box) box->Show();
        if (::PendantView* pendants = view->PendantView.Get()) pendants->HideEquipAndComposePendantView();
    } else if (box) {
        box->Hide();
    }
}

void SelectGunWin::UpdateFireNewTag()
{
    SelectGunBhvr* view = GetUI();
    PlayerMixProxy* mix = Mix();
    // The tag stays on as long as at least one unlocked effect is still marked new; a tap on a row
    // in the picker removes that effect's mark.
    if (view && mix) SetActive(view->GunFireNewTag.Get(), !mix->GetUnlockWeaEffectTagList().empty());
}

void SelectGunWin::UpdateBoxRedDot()
{
    // Asks for the box's state afresh on each call and keeps no copy, so the timer, the tab
    // handler and OnShow can call it in any order.
    if (SelectGunBhvr* view = GetUI()) SetActive(view->PendantBoxRedObj.Get(), PendantBoxView::IsBoxReady());
}

void SelectGunWin::UpdatePendantRedDots()
{
    SelectGunBhvr* view = GetUI();
    PlayerPendantProxy* p = Pendants();
    if (!view || !p) return;
    // The two dots are independent, and both are worked out again on each of the three pendant
    // events, so one handler serves them all.
    SetActive(view->PendantEquipRedObj.Get(), p->IsExistHighLevelPendantNotEquip());
    SetActive(view->PendantComposeRedObj.Get(), p->IsExistCanComposePendant());
}
