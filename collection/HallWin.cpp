/*
 * Runs the hall screen's life cycle and its three buttons. OnSetBehavior finds the child widgets
 * and wires the buttons, OnShow shows the widgets and activates guide steps, and
 * OnCloseAniComplete hides the widgets after a hide-only close. A click first reports its guide
 * step, when one applies, and then asks HallHooks to open what comes next. The equipped gun is not
 * cached here: RefreshEquipGun reads it from PlayerMixProxy on each show and on two events.
 */
#include "collection/HallWin.h"

#include <memory>

#include "collection/GunBagView.h"
#include "collection/HallAdditionView.h"
#include "collection/HallHooks.h"
#include "collection/PlayerGuideProxy.h"
#include "collection/PlayerMixProxy.h"
#include "collection/SupplyFlyBox.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "framework/EventName.h"
#include "framework/GameEvent.h"
#include "framework/TimerManager.h"
#include "framework/LanguageUtil.h"
#include "framework/EventManger.h"
#include "framework/ui/UITools.h"
#include "framework/ui/WindowRegistry.h"

namespace {

// Null when there is no GameDB or it holds no guide proxy, so each caller tests the result before
// using it.
PlayerGuideProxy* Guide()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerGuideProxy.get() : nullptr;
}

PlayerMixProxy* Mix()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

// Reads as 0 when no player data is loaded, so callers can compare stages without a null test.
uint32_t CurrentStage()
{
    const auto& data = ClientDataManager::Instance().SimpleData;
    return data ? data->Stage : 0;
}

// Gives null for a button that is not set, so a target list built from it can hold a null entry.
engine::RectTransform* RectOf(const engine::Ref<engine::Button>& button)
{
    engine::Button* b = button.Get();
    return b ? b->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// Clears every listener on these buttons, not just the hall's own. A button newly wired in
// OnSetBehavior needs a matching line here.
void HallBhvr::RemoveAllListen()
{
    if (engine::Button* b = BattleButton.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = ChallengeButton.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = ViewGunButton.Get()) b->onClick.RemoveAllListeners();
}

// Both events may share one handler because RefreshEquipGun ignores the event's arguments and
// reads the current gun itself.
UIWindow::ListenMap HallWin::ListenEvents()
{
    return {{EventName::EVENT_MIX_UNLOCK_NEXT_GUN, EventFunc(this, &HallWin::RefreshEquipGun)},
            {EventName::EVENT_SWITCH_GUN, EventFunc(this, &HallWin::RefreshEquipGun)}};
}

void HallWin::OnSetBehavior()
{
    HallBhvr* view = mUIResView();
    if (!view) return;
    // A reference that is already set wins; the children are searched only for an empty one.
    if (!view->GunBag) view->GunBag = engine::Ref<GunBagView>(view->GetComponentInChildren<GunBagView>(true));
    if (!view->FlyBox) view->FlyBox = engine::Ref<SupplyFlyBox>(view->GetComponentInChildren<SupplyFlyBox>(true));
    if (!view->Addition) {
        view->Addition = engine::Ref<HallAdditionView>(view->GetComponentInChildren<HallAdditionView>(true));
    }
    if (engine::Button* b = view->BattleButton.Get()) b->onClick.AddListener(this, &HallWin::OnClickBattle);
    if (engine::Button* b = view->ChallengeButton.Get()) b->onClick.AddListener(this, &HallWin::OnClickTrain);
    if (engine::Button* b = view->ViewGunButton.Get()) b->onClick.AddListener(this, &HallWin::OnClickViewGun);
    // The IsInit tests keep a second pass through here from initialising the board or the box
    // twice.
    if (GunBagView* board = view->GunBag.Get(); board && !board->IsInit()) board->Initialize();
    if (SupplyFlyBox* box = view->FlyBox.Get(); box && !box->IsInit()) box->Initialize();
}

void HallWin::OnShow()
{
    UIWindow::OnShow();
    HallBhvr* view = mUIResView();
    if (!view) return;
    if (GunBagView* board = view->GunBag.Get()) board->Show();
    if (SupplyFlyBox* box = view->FlyBox.Get()) box->Show();
    if (HallAdditionView* strip = view->Addition.Get()) strip->Show();
    RefreshEquipGun();
    // The preview event carries the equipped gun's number as its single argument.
    if (PlayerMixProxy* mix = Mix()) {
        EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(mix->GetCurEquipGun())});
    }
    if (PlayerGuideProxy* guide = Guide()) {
        // Requested on each show; nothing here tests whether the step has been done before.
        guide->ActiveGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToStage), {RectOf(view->BattleButton)},
                               true, true);
        // Equality, not at-least: a player already past the unlock stage is not offered this step.
        // OnClickTrain makes the same test, so both must change together or the step could be
        // shown without being completed.
        if (CurrentStage() == static_cast<uint32_t>(AppConst::ChallengeUnlockStage)) {
            guide->ActiveGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToChallenge),
                                   {RectOf(view->ChallengeButton)}, true, true);
        }
        HallHooks::CheckMountingsGuide();
    }
}

void HallWin::OnCloseAniComplete()
{
    // Copied before the base step, so the test below sees the flag as it stood during the close,
    // whatever the base step does to it.
    const bool wasOnlyHide = mIsOnlyHide;
    UIWindow::OnCloseAniComplete();
    // The widgets are hidden only now, so they stay visible while the closing animation plays.
    // After any other kind of close they are left alone.
    if (HallBhvr* view = mUIResView(); view && wasOnlyHide) {
        if (GunBagView* board = view->GunBag.Get()) board->Hide();
        if (SupplyFlyBox* box = view->FlyBox.Get()) box->Hide();
        if (HallAdditionView* strip = view->Addition.Get()) strip->Hide();
    }
}

void HallWin::OnClickBattle()
{
    if (PlayerGuideProxy* guide = Guide()) guide->PlayerDoGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToStage));
    // This is the hide-only override, so the hall is kept while the battle opens.
    Hide();
    PlayerBaseProxy* base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
    // Without a GameDB or a base proxy this is false and the battle starts in Level mode. The play
    // type is Stage in both cases.
    const bool gold = base && base->IsGoldModeLevel();
    HallHooks::ShowBattle(GamePlayType::Stage, gold ? GameModeType::Gold : GameModeType::Level);
}

void HallWin::OnClickTrain()
{
    if (PlayerGuideProxy* guide = Guide(); guide && CurrentStage() == static_cast<uint32_t>(AppConst::ChallengeUnlockStage)) {
        guide->PlayerDoGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToChallenge));
    }
    HallHooks::ShowChallenge();
}

void HallWin::OnClickViewGun()
{
    // The click is recorded first, and then the Mountings guide as a whole is told to jump. The
    // viewer opens whether or not this branch ran.
    if (PlayerGuideProxy* guide = Guide(); guide && guide->IsCanIntoMountingsGuide()) {
        guide->PlayerDoGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickSwitchGun));
        guide->JumpGuideStep(GuideType::Mountings);
    }
    HallHooks::ShowSelectGun();
}

// With no view, proxy or weapon row it returns early and the previous picture and name stay on
// screen. The gun's number doubles as the level shown: gun 7 gives "Lv.7 " followed by its
// localised name.
void HallWin::RefreshEquipGun(const engine::Args&)
{
    HallBhvr* view = mUIResView();
    PlayerMixProxy* mix = Mix();
    if (!view || !mix) return;
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    const Configs::WeaponData* row = table ? table->Item(static_cast<long long>(mix->GetCurEquipGun())) : nullptr;
    if (!row) return;
    if (engine::Image* icon = view->EquipGunIcon.Get()) UITools::FillIcon(row->icon, icon, true);
    if (engine::Text* name = view->EquipGunName.Get()) {
        name->SetText("Lv." + std::to_string(mix->GetCurEquipGun()) + " " + LanguageUtil::GetLanguage(row->weaponName));
    }
}

// The static flag makes repeated calls harmless to the registry, as only the first one registers
// anything. The field strings are independent of the C++ names, so renaming a member does not
// change the name it is registered under.
void RegisterHallWinTypes()
{
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    Reflect<HallBhvr>("HallBhvr")
        .Base<UIBehavior>()
        .Field("Background", &HallBhvr::Background)
        .Field("Title", &HallBhvr::Title)
        .Field("BattleButton", &HallBhvr::BattleButton)
        .Field("ChallengeButton", &HallBhvr::ChallengeButton)
        .Field("ViewGunButton", &HallBhvr::ViewGunButton)
        .Field("EquipGunIcon", &HallBhvr::EquipGunIcon)
        .Field("EquipGunName", &HallBhvr::EquipGunName)
        .Field("GunBag", &HallBhvr::GunBag)
        .Field("FlyBox", &HallBhvr::FlyBox)
        .Field("Addition", &HallBhvr::Addition);
    // Each call of the factory makes a new controller and hands its ownership to the caller.
    WindowRegistry::SetFactory("HallWin", [] { return std::make_unique<HallWin>(); });
}
