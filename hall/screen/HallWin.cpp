/*
 * Runs the main hall screen: it wires the buttons and hosted widgets, fills texts, dots and tags
 * from the player-data proxies, and refreshes them on events. OnSetBehavior wires a view, OnShow
 * refreshes everything, and Hide and OnHide undo what a showing started. Listeners come in three
 * groups: the ListenEvents map, the handlers that last from OnShow to Hide, and the battle-return
 * handler, registered once. The handlers share the tip queue with its timer, the list of open
 * windows and two pendant flags. A missing proxy or view member skips its part or counts as a
 * default.
 */
#include "hall/screen/HallWin.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponBase.h"
#include "collection/board/GunBagView.h"
#include "collection/board/HallAdditionView.h"
#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "collection/board/SupplyFlyBox.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/config/ItemBaseData.h"
#include "data/config/WeaponData.h"
#include "data/player/BattleTypes.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerChallengeProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/TaskBookSource.h"
#include "engine/core/Debug.h"
#include "engine/data/Format.h"
#include "engine/reflect/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/BackKey.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/ViewName.h"
#include "framework/ui/WindowRegistry.h"
#include "hall/screen/HallSideWin.h"
#include "hall/videos/MessageChallengeWin.h"
#include "hall/videos/SupplyWin.h"
#include "hall/topbar/TopPlayerInfoWin.h"
#include "sdk/AdTools.h"

namespace {

// HasInstance is asked first, so the hall gets null when there is no player data and does not call
// Instance in that case.
GameDB* DB()
{
    return GameDB::HasInstance() ? &GameDB::Instance() : nullptr;
}

// Turns a pointer to a GameDB member, such as &GameDB::PlayerMixProxy, into a raw pointer, or null
// when the database or the proxy is missing. The shared_ptr in GameDB keeps ownership, so callers
// use the result within one function and do not store it.
template <class P>
P* Proxy(std::shared_ptr<P> GameDB::*field)
{
    GameDB* db = DB();
    return db ? (db->*field).get() : nullptr;
}

// A missing base proxy gives 0, which callers cannot tell from a real stage 0.
uint32_t CurrentStage()
{
    PlayerBaseProxy* base = Proxy(&GameDB::PlayerBaseProxy);
    return base ? base->Stage() : 0;
}

// The test is for equality, not "at least", so the challenge guide step is offered on that one
// stage and no longer once the player has moved past it. The cast makes the comparison a signed
// 64-bit one.
bool IsAtChallengeUnlockStage()
{
    return static_cast<int64_t>(CurrentStage()) == AppConst::ChallengeUnlockStage;
}

engine::RectTransform* RectOf(const engine::Ref<engine::Button>& button)
{
    engine::Button* b = button.Get();
    return b ? b->GetComponent<engine::RectTransform>() : nullptr;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Hides by opacity alone and leaves the object active, unlike SetShown, which switches the object
// itself off.
void SetAlpha(const engine::Ref<engine::CanvasGroup>& group, bool shown)
{
    if (engine::CanvasGroup* g = group.Get()) g->alpha = shown ? 1.0f : 0.0f;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value)
{
    if (engine::Text* t = text.Get()) t->SetText(value);
}

// Whole numbers written by the game itself; anything else (a record changed by hand) fails.
bool ParseInt(const std::string& text, int64_t& out)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so comparing ptr with end is what
    // rejects "12a". In that case out already holds 12 although the result is false, so callers
    // must not read out after a failure.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // For doubles from_chars also accepts "inf" and "nan", which the isfinite test turns down. As
    // in ParseInt, out may have been written even when the result is false.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Windows whose open state brings a banner back, in their order of preference.
struct BannerWindow {
    // Compared with the text that ViewNameText gives, so the spelling must match it exactly.
    const char* viewName;
    EBannerType type;
};
// The order matters, because PickBanner stops at the first row whose window is open: with both
// "Shop" and "Sign" open the result is Sign.
constexpr BannerWindow kBannerWindows[] = {
    {"Sign", EBannerType::Sign},
    {"Shop", EBannerType::Shop},
    {"SpeedUp", EBannerType::AddSpeed},
    {"TimeProp", EBannerType::TimeProp},
    {"MessageFreeGold", EBannerType::FreeGold},
};
// Pop-ups a banner must not cover.
constexpr const char* kBannerCovers[] = {"LevelUp", "GunUnlock", "FreeGunUp"};

}  // namespace

// ----------------------------------------------------------------------------- wiring

UIWindow::ListenMap HallWin::ListenEvents()
{
    // UpdateShopTip and UpdatePendantTip each serve three events because they ignore the arguments
    // and read the proxies afresh. UpdateSpeedUpTime, UpdateSignTip, UpdateLuckyTip and
    // UpdateTaskTip take their values from the arguments instead, so those events must carry them.
    return {
        {EventName::EVENT_MIX_UNLOCK_NEXT_GUN, EventFunc(this, &HallWin::UpdateEquipGun)},
        {EventName::EVENT_SWITCH_GUN, EventFunc(this, &HallWin::UpdateEquipGun)},
        {EventName::EVENT_SPEED_UP_TIME, EventFunc(this, &HallWin::UpdateSpeedUpTime)},
        {EventName::EVENT_SIGN_TIP, EventFunc(this, &HallWin::UpdateSignTip)},
        {EventName::EVENT_LUCKY_TIP, EventFunc(this, &HallWin::UpdateLuckyTip)},
        {EventName::EVENT_CREATE_FREE_GUN, EventFunc(this, &HallWin::UpdateShopTip)},
        {EventName::EVENT_PRIVILEGE_CHANGE, EventFunc(this, &HallWin::UpdateShopTip)},
        {EventName::EVENT_GAME_MAIN_GOLD, EventFunc(this, &HallWin::UpdateShopTip)},
        {EventName::EVENT_PUSH_HALL_TIP, EventFunc(this, &HallWin::OnHallTipPush)},
        {EventName::EVENT_TRIGGER_HALL_TIP, EventFunc(this, &HallWin::OnTriggerHallTip)},
        {EventName::EVENT_ZERO_REFRESH, EventFunc(this, &HallWin::UpdateChallengeView)},
        {EventName::EVENT_SUPPLY_OUTPUT_BEGIN, EventFunc(this, &HallWin::PlayGoldRain)},
        {EventName::EVENT_SUPPLY_OUTPUT_END, EventFunc(this, &HallWin::GoldRainComplete)},
        {EventName::EVENT_TASK_TIP, EventFunc(this, &HallWin::UpdateTaskTip)},
        {EventName::EVENT_PENDANT_COMPOSE_SUCCESS, EventFunc(this, &HallWin::UpdatePendantTip)},
        {EventName::EVENT_EQUIP_ONE_PENDANT, EventFunc(this, &HallWin::UpdatePendantTip)},
        {EventName::EVENT_GET_NEW_PENDANT, EventFunc(this, &HallWin::UpdatePendantTip)},
    };
}

void HallWin::OnSetBehavior()
{
    HallBhvr* view = mUIResView();
    if (!view) return;
    // The hosted widgets are nested templates; found in the tree when the view leaves them unset.
    if (!view->GunBagView) view->GunBagView = engine::Ref<::GunBagView>(view->GetComponentInChildren<::GunBagView>(true));
    if (!view->SupplyFlyBox) {
        view->SupplyFlyBox = engine::Ref<::SupplyFlyBox>(view->GetComponentInChildren<::SupplyFlyBox>(true));
    }
    if (!view->HallAdditionView) {
        view->HallAdditionView = engine::Ref<::HallAdditionView>(view->GetComponentInChildren<::HallAdditionView>(true));
    }
    // The tip line has one driver, the timer of PlayHallTipAni; the animation's call only
    // completes a tip that has no timer.
    view->OnHallTipCompleteAction = [this] {
        if (!mHallTipTimer) OnHallTipAniComplete();
    };
    // The view asks the window at the moment it needs the answer, so windows opened after the
    // banner was requested still count. Both callbacks capture this, so they must not be called
    // after the window is gone.
    view->IsBannerCovered = [this] { return IsBannerCovered(); };
    // The table holds the addresses of the view's references, and the loop below resolves them, so
    // an unset button is skipped. The two gun buttons share one handler.
    const std::pair<engine::Ref<engine::Button>*, void (HallWin::*)()> wiring[] = {
        {&view->BattleButton, &HallWin::OnClickBattle},     {&view->TrainButton, &HallWin::OnClickTrain},
        {&view->SwitchGunButton, &HallWin::OnClickViewGun}, {&view->SwitchGunButton2, &HallWin::OnClickViewGun},
        {&view->RankButton, &HallWin::OnClickRank},         {&view->LuckyButton, &HallWin::OnClickLucky},
        {&view->SignButton, &HallWin::OnClickSign},         {&view->ShopButton, &HallWin::OnClickShop},
        {&view->TimePropButton, &HallWin::OnClickTimeProp}, {&view->DoubleSpeedButton, &HallWin::OnClickDoubleSpeed},
        {&view->FreeGoldButton, &HallWin::OnClickFreeGold}, {&view->TaskButton, &HallWin::OnClickTask},
        {&view->SettingButton, &HallWin::OnClickSetting},   {&view->AutoMixButton, &HallWin::OnClickAutoMix},
        {&view->ArrowButton, &HallWin::OnClickArrow},
    };
    for (const auto& [button, handler] : wiring) {
        if (engine::Button* b = button->Get()) b->onClick.AddListener(this, handler);
    }
    // Done for each new view, since the rain effect is the view's own object and has to be placed
    // again.
    StandGoldRain();
    // IsInit keeps a widget that is already set up from being initialized twice. This happens here
    // so that the widgets are ready before OnShow calls their Show.
    if (::GunBagView* board = view->GunBagView.Get(); board && !board->IsInit()) board->Initialize();
    if (::SupplyFlyBox* box = view->SupplyFlyBox.Get(); box && !box->IsInit()) box->Initialize();
    // This handler cannot belong to the show handlers: entering a battle hides the hall, which
    // unregisters those, and the event would then find no listener. The flag keeps a later view
    // from registering it a second time.
    if (!mListensBattleReturn) {
        mListensBattleReturn = true;
        EventManger::Instance().Register(EventName::EVENT_BATTLE_RETURN_HALL, EventFunc(this, &HallWin::OnBattleReturnHall));
    }
}

// ----------------------------------------------------------------------------- show and hide

void HallWin::OnShow()
{
    UIWindow::OnShow();
    HallBhvr* view = mUIResView();
    if (!view) return;
    if (::GunBagView* board = view->GunBagView.Get()) board->Show();
    if (::SupplyFlyBox* box = view->SupplyFlyBox.Get()) box->Show();
    if (::HallAdditionView* strip = view->HallAdditionView.Get()) strip->Show();
    UpdateChallengeView();
    UpdateAutoMixRedPoint();
    // Announces the equipped gun so that the preview shows it again. On a first show
    // OnPreviewWeapon is not registered yet, which is why the pose is set directly in the next
    // step.
    if (PlayerMixProxy* mix = Proxy(&GameDB::PlayerMixProxy)) {
        EventManger::Instance().Trigger(GameEvent::PREVIEW_WEAPON, {engine::Value(mix->GetCurEquipGun())});
    }
    // Has to follow the preview event, because it poses whichever gun the director holds at that
    // moment.
    StandShownGun(true);
    UpdateEquipGun();
    PlayerSpeedUpProxy* speedUp = Proxy(&GameDB::PlayerSpeedUpProxy);
    // Wraps the remaining time as an event argument to reuse the event's handler. Without the
    // proxy it passes 0, which gives the idle "X2" look.
    UpdateSpeedUpTime({engine::Value(speedUp ? speedUp->RemainingSecond() : 0.0)});
    HallHooks& hooks = HallHooks::Table();
    // The hall does not work out these two dots itself; they are set by the boolean in the sign
    // and lucky tip events. Either hook may be unset.
    if (hooks.signCheckTip) hooks.signCheckTip();
    if (hooks.luckyCheckTip) hooks.luckyCheckTip();
    UpdateShopTip();
    UpdateGunEffectTag();
    SetText(view->StageText, engine::Format(LanguageUtil::GetLanguage("KEY_STAGE"), CurrentStage()));
    SetShown(view->HallTip, false);
    // The effect is first put into a known state and then started again if a supply output is
    // under way, so reopening the hall in the middle of an output still shows the rain.
    StopGolRain();
    if (PlayerSupplyProxy* supply = Proxy(&GameDB::PlayerSupplyProxy); supply && supply->IsInSupplyOutput(0)) {
        PlayGoldRain();
    }
    if (TaskBookSource* tasks = TaskBookSource::Current()) tasks->CheckTaskTip();
    if (TopPlayerInfoWin* bar = PanelManager::Find<TopPlayerInfoWin>()) bar->Show();
    PlayerBaseProxy* base = Proxy(&GameDB::PlayerBaseProxy);
    // One flag selects both the effect and the text, so the two cannot disagree. A missing proxy
    // counts as a normal stage.
    const bool goldStage = base && base->IsGoldModeLevel();
    SetShown(view->GoldeModeEffect, goldStage);
    SetText(view->LevelDescText, LanguageUtil::GetLanguage(goldStage ? "KEY_Button_34" : "KEY_Button_17"));
    if (PlayerGuideProxy* guide = Proxy(&GameDB::PlayerGuideProxy)) {
        // Asked for at every show, since this window keeps no record of finished steps. The step
        // points at the battle button, whose click reports the same step back in OnClickBattle.
        guide->ActiveGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToStage), {RectOf(view->BattleButton)},
                               true, false);
        if (IsAtChallengeUnlockStage()) {
            guide->ActiveGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToChallenge),
                                   {RectOf(view->TrainButton)}, true, false);
        }
    }
    CheckMountingsGuide();
    RegisterShowHandlers();
    if (TimerManager* timers = TimerManager::InstanceIfAlive()) {
        // A second show without a Hide in between would otherwise leave the older timer running
        // beside the new one. OnShow does not refresh the pendant box's dot itself; that is left
        // to this timer.
        if (mCheckPendantBoxRedTagTimer) timers->CancelTimer(mCheckPendantBoxRedTagTimer);
        mCheckPendantBoxRedTagTimer = timers->Register(
            kPendantBoxCheckSeconds, [this] { UpdatePendantBoxRedTag(); }, {}, true, false);
    }
}

void HallWin::OnBackKey()
{
    // The hall is the bottom screen, so the back key offers to quit instead of closing it, and
    // only while the hall is active and may be hidden.
    if (isCanHide() && IsActive()) BackKey::AskQuit();
}

void HallWin::Hide()
{
    OnlyHide();
    // Puts the gun back into its pose for the hand. The battle buttons call Hide before
    // ShowBattle, so the battle does not start with the gun standing side on.
    StandShownGun(false);
    if (TopPlayerInfoWin* bar = PanelManager::Find<TopPlayerInfoWin>(); bar && bar->IsActive()) bar->Hide();
    UnregisterShowHandlers();
    if (mCheckPendantBoxRedTagTimer) {
        if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(mCheckPendantBoxRedTagTimer);
        // The handle is dropped even when the timer manager is already gone, so no later code
        // takes it for a running timer.
        mCheckPendantBoxRedTagTimer.reset();
    }
}

void HallWin::OnHide()
{
    AdTools::HideBanner(EBannerType::Sign);
    UIWindow::OnHide();
    if (HallBhvr* view = mUIResView()) {
        if (::GunBagView* board = view->GunBagView.Get()) board->Hide();
        if (::SupplyFlyBox* box = view->SupplyFlyBox.Get()) box->Hide();
        if (::HallAdditionView* strip = view->HallAdditionView.Get()) strip->Hide();
    }
    // Tips still waiting are thrown away, so the next showing starts with an empty queue.
    mHallTipList.clear();
    if (mHallTipTimer) {
        // Without the cancel, the timer would go on playing tips on a hidden hall.
        if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(mHallTipTimer);
        // Resetting matters as much as cancelling: OnTriggerHallTip returns at once while this
        // handle is set, so a leftover one would block tips at the next showing.
        mHallTipTimer.reset();
    }
    StopGolRain();
    // Window events are not heard while the hall is hidden. A name kept from before could belong
    // to a window that has closed since, and would wrongly pick or block a banner.
    _uiShow = {};
}

void HallWin::RegisterShowHandlers()
{
    // Unregistering first keeps one registration per handler whatever the order of shows and hides.
    UnregisterShowHandlers();
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE, EventFunc(this, &HallWin::OnRotate));
    bus.Register(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE, EventFunc(this, &HallWin::UpdateGunEffectTag));
    bus.Register(EventName::EVENT_GAME_UI_SHOW, EventFunc(this, &HallWin::OnUIShow));
    bus.Register(EventName::EVENT_GAME_UI_HIDE, EventFunc(this, &HallWin::OnUIHide));
    bus.Register(EventName::EVENT_APPLICATION_RESUME, EventFunc(this, &HallWin::OnBackShowBanner));
    bus.Register(EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN, EventFunc(this, &HallWin::UpdateAutoMixRedPoint));
    bus.Register(EventName::EVENT_SUPPLY_AUTO_MIX_END, EventFunc(this, &HallWin::UpdateAutoMixRedPoint));
    // After the director's own handler, which makes the new gun.
    bus.Register(GameEvent::PREVIEW_WEAPON, EventFunc(this, &HallWin::OnPreviewWeapon));
}

void HallWin::UnregisterShowHandlers()
{
    // Hide can run after the event bus is gone; the check avoids calling Instance then.
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    // This list must mirror RegisterShowHandlers entry by entry. A handler missing here would stay
    // active after Hide and be registered once more at the next show. Each EventFunc is built
    // anew, so what ties it to its registration is the pair of object and method.
    bus.Unregister(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE, EventFunc(this, &HallWin::OnRotate));
    bus.Unregister(EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE, EventFunc(this, &HallWin::UpdateGunEffectTag));
    bus.Unregister(EventName::EVENT_GAME_UI_SHOW, EventFunc(this, &HallWin::OnUIShow));
    bus.Unregister(EventName::EVENT_GAME_UI_HIDE, EventFunc(this, &HallWin::OnUIHide));
    bus.Unregister(EventName::EVENT_APPLICATION_RESUME, EventFunc(this, &HallWin::OnBackShowBanner));
    bus.Unregister(EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN, EventFunc(this, &HallWin::UpdateAutoMixRedPoint));
    bus.Unregister(EventName::EVENT_SUPPLY_AUTO_MIX_END, EventFunc(this, &HallWin::UpdateAutoMixRedPoint));
    bus.Unregister(GameEvent::PREVIEW_WEAPON, EventFunc(this, &HallWin::OnPreviewWeapon));
}

// ----------------------------------------------------------------------------- buttons

void HallWin::ShowWindow(const char* controller)
{
    if (UIWindow* win = PanelManager::FindByName(controller)) win->Show();
}

void HallWin::OnClickBattle()
{
    // The guide step is reported before the hall hides and the battle starts.
    if (PlayerGuideProxy* guide = Proxy(&GameDB::PlayerGuideProxy)) {
        guide->PlayerDoGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToStage));
    }
    PlayerBaseProxy* base = Proxy(&GameDB::PlayerBaseProxy);
    // Uses the same IsGoldModeLevel test as the label in OnShow. Without the base proxy the mode
    // is Level.
    const GameModeType mode = base && base->IsGoldModeLevel() ? GameModeType::Gold : GameModeType::Level;
    Hide();
    HallHooks::ShowBattle(GamePlayType::Stage, mode);
}

void HallWin::OnClickTrain()
{
    // The step is reported before the lock is tested, so the click counts for the guide even if
    // the challenge then turns out to be locked.
    if (IsAtChallengeUnlockStage()) {
        if (PlayerGuideProxy* guide = Proxy(&GameDB::PlayerGuideProxy)) {
            guide->PlayerDoGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ToChallenge));
        }
    }
    PlayerChallengeProxy* challenge = Proxy(&GameDB::PlayerChallengeProxy);
    // A missing proxy is treated as locked, so the player gets the message and not a button that
    // does nothing.
    if (!challenge || !challenge->IsUnlockChallenge()) {
        UITools::ShowToastByKey("KEY_ChallengeLocked");
        return;
    }
    // A free entry is used up before the battle is requested, and the view is refreshed afterwards
    // so that it shows the new count when the hall returns.
    if (challenge->IsCanUseFreeCnt()) {
        challenge->UseFreeCnt();
        ToChallenge();
        UpdateChallengeView();
        return;
    }
    if (MessageChallengeWin* offer = PanelManager::Find<MessageChallengeWin>()) {
        // No free entry is left here, so ToChallenge runs only if the offer window calls the
        // action back. The action captures this and relies on the hall window still existing then.
        offer->ShowByFreeAction([this] { ToChallenge(); });
    }
}

void HallWin::ToChallenge()
{
    Hide();
    HallHooks::ShowBattle(GamePlayType::Challenge, GameModeType::Challenge);
    PlayerKVProxy* kv = Proxy(&GameDB::PlayerKVProxy);
    // The battle has already been requested at this point, so a missing store costs only the day's
    // record, not the entry.
    if (!kv) return;
    const std::string count = kv->Get(PlayerKVProxy::KVKey::ChallengeNum);
    const std::string enterText = kv->Get(PlayerKVProxy::KVKey::ChallengePrevEnterTime);
    const double now = DateTimeUtil::GetTimeNow();
    // Starting from now makes an empty time text count as today: a stored count of "2" with no
    // time becomes "3".
    double entered = now;
    int64_t entries = 0;
    // A count or a time that is not a number can only come from a record changed by hand: it
    // starts a new day.
    const bool enterOk = enterText.empty() || ParseSeconds(enterText, entered);
    // The checks run from left to right, and entries is read only if all of them hold. With a
    // count of "2" and an entry time on the same day, the count becomes "3" and the revive count
    // stays. With a time on another day, the count restarts at "1" and the revives at "0".
    const bool sameDay = !count.empty() && enterOk && ParseInt(count, entries) &&
                         DateTimeUtil::GetIsSameDay(DateTimeUtil::GetDateTime(entered));
    if (sameDay) {
        kv->Set(PlayerKVProxy::KVKey::ChallengeNum, std::to_string(entries + 1));
    } else {
        kv->Set(PlayerKVProxy::KVKey::ChallengeNum, "1");
        kv->Set(PlayerKVProxy::KVKey::ChallengeRevive, "0");
    }
    // Written in both cases, so the next entry is compared with the latest one and not with the
    // first of the day. The cast drops the fraction of a second, and ParseSeconds can read the
    // result back.
    kv->Set(PlayerKVProxy::KVKey::ChallengePrevEnterTime, std::to_string(static_cast<int64_t>(now)));
}

void HallWin::OnClickViewGun()
{
    // The guide is only touched when its mountings part can run; the gun selection below opens
    // either way.
    if (PlayerGuideProxy* guide = Proxy(&GameDB::PlayerGuideProxy); guide && guide->IsCanIntoMountingsGuide()) {
        guide->PlayerDoGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickSwitchGun));
        guide->JumpGuideStep(GuideType::Mountings);
    }
    HallHooks::ShowSelectGun();
}

void HallWin::OnClickRank()
{
    ShowWindow("RankWin");
}
void HallWin::OnClickLucky()
{
    ShowWindow("LuckyWin");
}
void HallWin::OnClickSign()
{
    ShowWindow("SignWin");
}
void HallWin::OnClickShop()
{
    ShowWindow("ShopWin");
}
void HallWin::OnClickTimeProp()
{
    ShowWindow("TimePropWin");
}
void HallWin::OnClickDoubleSpeed()
{
    ShowWindow("SpeedUpWin");
}
void HallWin::OnClickFreeGold()
{
    ShowWindow("FreeGoldWin");
}
void HallWin::OnClickTask()
{
    ShowWindow("TaskWin");
}
void HallWin::OnClickSetting()
{
    ShowWindow("RoleInfoWin");
}
void HallWin::OnClickArrow()
{
    ShowWindow("HallSideWin");
}

void HallWin::OnClickAutoMix()
{
    // Opens through the window's own entry method because that takes an argument, which the
    // name-based ShowWindow cannot pass.
    if (SupplyWin* supply = PanelManager::Find<SupplyWin>()) supply->ShowByEnter(true);
}

void HallWin::CheckMountingsGuide()
{
    // Reached from OnShow and also through the HallHooks table, so it may run several times during
    // one showing and has to test the guide's condition again each time.
    PlayerGuideProxy* guide = Proxy(&GameDB::PlayerGuideProxy);
    if (!guide || !guide->IsCanIntoMountingsGuide()) return;
    // The step is reset before the button is looked up, so the reset holds even when the button is
    // missing and the step is not activated.
    guide->ResetMoutingsStep();
    HallBhvr* view = mUIResView();
    // A forced step without its button would leave nothing to touch on the dark screen.
    engine::RectTransform* button = view ? RectOf(view->SwitchGunButton) : nullptr;
    if (!button) return;
    guide->ActiveGuideStep(GuideType::Mountings, static_cast<int>(MountingsGuideStep::ClickSwitchGun), {button}, true,
                           false);
}

// ----------------------------------------------------------------------------- dots, tags, texts

void HallWin::UpdateEquipGun(const engine::Args&)
{
    // Reads the equipped gun from the proxy and ignores the event's arguments, so the unlock
    // event, the switch event and OnShow can all use it.
    HallBhvr* view = mUIResView();
    PlayerMixProxy* mix = Proxy(&GameDB::PlayerMixProxy);
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    if (!view || !mix || !table) return;
    const Configs::WeaponData* row = table->Item(static_cast<long long>(mix->GetCurEquipGun()));
    // A gun without a table row leaves the former name and type on screen.
    if (!row) return;
    SetText(view->GunNameText, LanguageUtil::GetLanguage(row->weaponName));
    // The language key is built from the type number: type 3 looks up "KEY_weaponType_3".
    SetText(view->GunTypeText, LanguageUtil::GetLanguage("KEY_weaponType_" + std::to_string(row->weaponType)));
}

void HallWin::UpdateSpeedUpTime(const engine::Args& args)
{
    HallBhvr* view = mUIResView();
    if (!view) return;
    const double left = engine::ArgDouble(args, 0);
    // Zero or less means that no boost is running. The tag and "X2" then appear in place of the
    // countdown.
    const bool running = left > 0.0;
    SetShown(view->SpeedUpTag, !running);
    if (!running) {
        SetText(view->SpeedUpTime, "X2");
        return;
    }
    // Converting a double beyond the range of int is undefined, so the value is first capped at
    // the largest 32-bit int. The cast cuts the fraction: 90.7 becomes 90.
    const int seconds = static_cast<int>(std::min(left, 2147483647.0));
    SetText(view->SpeedUpTime, DateTimeUtil::SecondToStringNoDay(seconds, DateTimeUtil::TimeLanguage::Symbol,
                                                                 DateTimeUtil::TimePrecision::Second));
}

void HallWin::UpdateSignTip(const engine::Args& args)
{
    if (HallBhvr* view = mUIResView()) SetShown(view->SignTip, engine::ArgBool(args, 0));
}

void HallWin::UpdateLuckyTip(const engine::Args& args)
{
    if (HallBhvr* view = mUIResView()) SetShown(view->LuckyTip, engine::ArgBool(args, 0));
}

void HallWin::UpdateShopTip(const engine::Args&)
{
    HallBhvr* view = mUIResView();
    if (!view) return;
    PlayerShopProxy* shop = Proxy(&GameDB::PlayerShopProxy);
    PlayerPrivilegeProxy* privilege = Proxy(&GameDB::PlayerPrivilegeProxy);
    // An id of 0 means there is no free gun. A free gun takes precedence over the privilege dot,
    // so the two marks are never on together.
    const bool freeGun = shop && shop->FreeGunId() != 0;
    SetShown(view->ShopTip, freeGun);
    SetShown(view->ShopReadPoint, !freeGun && privilege && privilege->CanBuySomePrivilege());
}

void HallWin::UpdateGunEffectTag(const engine::Args&)
{
    HallBhvr* view = mUIResView();
    PlayerMixProxy* mix = Proxy(&GameDB::PlayerMixProxy);
    // Without the proxy the tag is switched off, not left in its former state.
    if (view) SetShown(view->NewGunEffectTag, mix && !mix->GetUnlockWeaEffectTagList().empty());
}

void HallWin::UpdateAutoMixRedPoint(const engine::Args&)
{
    HallBhvr* view = mUIResView();
    PlayerSupplyProxy* supply = Proxy(&GameDB::PlayerSupplyProxy);
    // The dot is on while auto mix is not running, and a missing proxy counts as not running.
    if (view) SetShown(view->AutoMixRedPoint, !(supply && supply->IsInAutoMixTime()));
}

void HallWin::UpdateTaskTip(const engine::Args& args)
{
    // The event carries two booleans, and either one is enough to light the dot.
    if (HallBhvr* view = mUIResView()) SetAlpha(view->TaskTip, engine::ArgBool(args, 0) || engine::ArgBool(args, 1));
}

void HallWin::UpdatePendantTip(const engine::Args&)
{
    PlayerPendantProxy* pendant = Proxy(&GameDB::PlayerPendantProxy);
    // The result is kept in a member because the pendant dot has two sources that are refreshed at
    // different times: this one by pendant events, the box by a timer. RefreshPendantTip combines
    // the last known state of both.
    IsShowPendantNewByPendantItem =
        pendant && (pendant->IsExistCanComposePendant() || pendant->IsExistHighLevelPendantNotEquip());
    RefreshPendantTip();
}

void HallWin::UpdatePendantBoxRedTag()
{
    PlayerKVProxy* kv = Proxy(&GameDB::PlayerKVProxy);
    const double now = DateTimeUtil::GetTimeNow();
    double next = now;
    // Empty (the box was never opened) or unreadable counts as now: the box is ready.
    if (kv && !ParseSeconds(kv->Get(PlayerKVProxy::KVKey::PendantBoxNextGetTime), next)) next = now;
    // The moment itself counts as ready: with a next time of 1000 the dot is off at 999 and on at
    // 1000. Without the store, next is still now, so the box counts as ready too.
    IsShowPendantNewByPendantBox = next <= now;
    RefreshPendantTip();
}

void HallWin::RefreshPendantTip()
{
    // Either source keeps the dot lit, so it goes out only when both flags are false.
    if (HallBhvr* view = mUIResView())
        SetAlpha(view->PendantTip, IsShowPendantNewByPendantItem || IsShowPendantNewByPendantBox);
}

void HallWin::UpdateChallengeView(const engine::Args&)
{
    HallBhvr* view = mUIResView();
    PlayerChallengeProxy* challenge = Proxy(&GameDB::PlayerChallengeProxy);
    if (!view || !challenge) return;
    // The free and no-free tags are not touched while the challenge is locked; the path for an
    // unlocked challenge sets both.
    if (!challenge->IsUnlockChallenge()) {
        SetShown(view->ChallengeLockObj, true);
        SetShown(view->ChallengeUnlockObj, false);
        SetShown(view->ChallengeReadPoint, false);
        SetShown(view->ChallengeVideoTag, false);
        return;
    }
    SetShown(view->ChallengeLockObj, false);
    SetShown(view->ChallengeUnlockObj, true);
    // Both numbers are signed 64-bit values, so the subtraction can go below zero and be clamped.
    // With a limit of 3 and 5 entries used, -2 is shown as 0.
    const int64_t limit = AppConst::ChallengeUseFreeCnt;
    const int64_t used = challenge->AlreadUseTime();
    // A record with more entries than the day allows shows none left, not a negative count.
    SetText(view->ChallengeUnlockTip1,
            engine::Format(LanguageUtil::GetLanguage("ChallengeTip1"), std::max<int64_t>(0, limit - used), limit));
    SetText(view->ChallengeUnlockTip2,
            engine::Format(LanguageUtil::GetLanguage("ChallengeTip2"),
                           StringUtil::FormatNumberToString(engine::Decimal(challenge->TotalScore()))));
    // A single flag drives all four marks: with free entries left the free tag and the red point
    // show, otherwise the no-free tag and the video tag.
    const bool haveFree = used < limit;
    SetShown(view->ChallengeHaveFreeTag, haveFree);
    SetShown(view->ChallengeNoFreeTag, !haveFree);
    SetShown(view->ChallengeVideoTag, !haveFree);
    SetShown(view->ChallengeReadPoint, haveFree);
}

// ----------------------------------------------------------------------------- tips

void HallWin::OnHallTipPush(const engine::Args& args)
{
    const int32_t id = engine::ArgInt(args, 0);
    // An id that is already waiting is not queued twice. The tip on screen has left the list, so
    // its id can be queued again while it shows. Pushing does not start the display; that takes
    // the trigger event.
    if (std::find(mHallTipList.begin(), mHallTipList.end(), id) == mHallTipList.end()) mHallTipList.push_back(id);
}

void HallWin::OnTriggerHallTip(const engine::Args&)
{
    // A tip on show already drives the queue on; a second driver would halve its time.
    if (mHallTipTimer) return;
    // The queue is started through the completion step because that step also handles an empty
    // queue, by hiding the tip line.
    OnHallTipAniComplete();
}

void HallWin::OnHallTipAniComplete()
{
    // The handle is cleared first, since a set handle means that a tip is on show. With ids 5 and
    // 7 waiting, a trigger shows 5, the timer's call shows 7, and the call after that finds the
    // list empty and hides the line.
    mHallTipTimer.reset();
    if (mHallTipList.empty()) {
        if (HallBhvr* view = mUIResView()) SetShown(view->HallTip, false);
        return;
    }
    PlayHallTipAni();
}

void HallWin::PlayHallTipAni()
{
    HallBhvr* view = mUIResView();
    if (!view || mHallTipList.empty()) return;
    const int32_t id = mHallTipList.front();
    // Taken off the list before it is shown, so the next completion moves on to the following tip.
    mHallTipList.erase(mHallTipList.begin());
    if (engine::GameObject* tip = view->HallTip.Get()) {
        // Restarted so its animation plays from the start for every tip.
        tip->SetActive(false);
        tip->SetActive(true);
    }
    // The same id serves as language key and item number: id 5 reads "HallTip_5" and takes its
    // icon from item row 5.
    SetText(view->HallTipText, LanguageUtil::GetLanguage("HallTip_" + std::to_string(id)));
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* row = items ? items->Item(static_cast<long long>(id)) : nullptr;
    if (engine::Image* image = view->HallTipImage.Get()) {
        if (row) {
            UITools::FillIcon(row->icon, image, false);
        } else {
            // Clears the picture for an id without an item row, so the icon of the previous tip
            // does not stay beside the new text.
            UITools::FillEmptyIcon(image);
        }
    }
    if (TimerManager* timers = TimerManager::InstanceIfAlive()) {
        // Without a timer manager the handle stays empty, and the callback set in OnSetBehavior
        // then moves the queue on when the animation ends.
        mHallTipTimer = timers->Register(kHallTipSeconds, [this] { OnHallTipAniComplete(); });
    }
}

// ----------------------------------------------------------------------------- gold rain

void HallWin::PlayGoldRain(const engine::Args&)
{
    if (HallBhvr* view = mUIResView()) {
        if (engine::GameObject* rain = view->GoldRainEffect.Get()) {
            // Switched off and on so that a rain still running starts from the beginning.
            rain->SetActive(false);
            rain->SetActive(true);
        }
    }
    // Outside the view check, so the sound plays even if the effect is missing.
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->PlayGoldRain();
}

void HallWin::StandGoldRain()
{
    HallBhvr* view = mUIResView();
    engine::GameObject* rain = view ? view->GoldRainEffect.Get() : nullptr;
    SceneControl* director = SceneControl::instance();
    engine::Camera* camera = director ? director->WeaponCamera() : nullptr;
    // Without a director or weapon camera the effect stays where the view placed it.
    if (!rain || !camera) return;
    // Particles live in 3D: the coins fall in front of the gun, drawn by the weapon camera, in
    // its frame (the effect's sizes and speeds are in its units).
    rain->transform()->SetParent(camera->transform(), false);
    rain->transform()->SetLocalPosition(kGoldRainPosition);
    // Takes the lowest layer that the camera draws: a mask of binary 1100 gives layer 2. A mask of
    // 0 is handled separately because countr_zero would return the full bit width, which is no
    // layer.
    const int layer = camera->cullingMask == 0 ? 0 : std::countr_zero(camera->cullingMask);
    rain->SetLayer(layer);
}

void HallWin::GoldRainComplete(const engine::Args&)
{
    // Effect and sound are stopped separately, since StopGolRain switches off only the effect.
    StopGolRain();
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->StopGoldRain();
}

void HallWin::StopGolRain()
{
    if (HallBhvr* view = mUIResView()) SetShown(view->GoldRainEffect, false);
}

// ----------------------------------------------------------------------------- open windows and banners

void HallWin::OnUIShow(const engine::Args& args)
{
    const std::string name = ViewNameText(static_cast<ViewName>(engine::ArgInt(args, 0)));
    // A window is listed once however often it reports being shown, and the name is stored as text
    // because the banner tables compare strings.
    if (std::find(_uiShow.begin(), _uiShow.end(), name) == _uiShow.end()) _uiShow.push_back(name);
}

void HallWin::OnUIHide(const engine::Args& args)
{
    const std::string name = ViewNameText(static_cast<ViewName>(engine::ArgInt(args, 0)));
    // The name is removed before the banner is picked, so the choice rests on the windows that are
    // still open.
    _uiShow.erase(std::remove(_uiShow.begin(), _uiShow.end(), name), _uiShow.end());
    // Of all closing windows, only "Offline" leads to a new banner here.
    if (name != "Offline") return;
    // Has no value until PickBanner returns true, so it must not be read on the other path.
    EBannerType type;
    if (!PickBanner(type)) return;
    // Goes through the view's delayed call, not SafeShowBanner; the view received IsBannerCovered
    // in OnSetBehavior for this purpose.
    if (HallBhvr* view = mUIResView()) view->LaterShowBanner(type);
}

void HallWin::OnBackShowBanner(const engine::Args&)
{
    // Runs when the application resumes. The banner is reloaded even if no listed window is open
    // and nothing is shown afterwards.
    AdTools::ReloadBanner();
    EBannerType type;
    if (PickBanner(type)) SafeShowBanner(type);
}

void HallWin::SafeShowBanner(EBannerType type)
{
    if (!IsBannerCovered()) AdTools::ShowBanner(type);
}

bool HallWin::IsBannerCovered() const
{
    // One open window from the list is enough to hold the banner back.
    for (const char* name : kBannerCovers)
        if (std::find(_uiShow.begin(), _uiShow.end(), name) != _uiShow.end()) return true;
    return false;
}

bool HallWin::PickBanner(EBannerType& out) const
{
    // Walks the table in its own order, not in the order in which the windows were opened. When
    // nothing matches, out is left untouched.
    for (const BannerWindow& w : kBannerWindows) {
        if (std::find(_uiShow.begin(), _uiShow.end(), w.viewName) != _uiShow.end()) {
            out = w.type;
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------------------------- gun and battle return

void HallWin::OnRotate(const engine::Args& args)
{
    const auto* pointer = engine::ArgAny<engine::PointerEventData>(args, 0);
    // An event with a different payload, or a touch that is not a drag, does not turn the gun.
    if (!pointer || !pointer->dragging) return;
    SceneControl* director = SceneControl::instance();
    auto* weapon = director ? dynamic_cast<WeaponBase*>(director->currentWeaponBehaviour()) : nullptr;
    // Only the horizontal movement is used, so dragging up or down has no effect.
    if (weapon) weapon->RotateBody(pointer->delta.x);
}

void HallWin::OnPreviewWeapon(const engine::Args&)
{
    // A newly made gun does not have the hall pose yet, so it is posed again after every preview.
    StandShownGun(true);
}

void HallWin::StandShownGun(bool inHall)
{
    SceneControl* director = SceneControl::instance();
    // The cast gives null both when there is no weapon and when the behaviour is not a WeaponBase;
    // the gun is then left alone.
    auto* weapon = director ? dynamic_cast<WeaponBase*>(director->currentWeaponBehaviour()) : nullptr;
    if (!weapon) return;
    engine::Transform* root = weapon->transform();
    if (!inHall) {
        // glm's quaternion constructor takes w first, so these values mean no rotation. The gun
        // returns to its parent's origin.
        root->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    // The gun is made for the hand (its body low and right of the weapon camera); in the hall
    // its body stands side on in the middle of the gun area, whatever the model's own offset.
    const glm::quat side = glm::angleAxis(glm::radians(kHallGunYaw), glm::vec3(0.0f, 1.0f, 0.0f));
    engine::Transform* body = root->Find(WeaponBase::AIM_ROTATE_NODE);
    // Without the node the offset is zero, and the root itself is placed at kHallGunBody.
    const glm::vec3 bodyOffset = body ? body->localPosition() : glm::vec3(0.0f);
    // The root is moved back by the turned offset so that the body, not the root, ends at
    // kHallGunBody. For example, with a yaw of 90 degrees an offset of (0, 0, 1) turns into (1, 0,
    // 0); the root then stands 1 to the side, and the body lands on the target.
    root->SetLocalPositionAndRotation(kHallGunBody - side * bodyOffset, side);
}

void HallWin::OnBattleReturnHall(const engine::Args&)
{
    LogicUtil::TryToStoreReview();
}

// ----------------------------------------------------------------------------- registration

void RegisterHallWinTypes()
{
    // Guards this function by itself, separately from the flag in RegisterHallTypes, so a direct
    // call cannot register the types twice either.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // Besides the fields, one method is registered by name. A caller that finds OnHallTipComplete
    // through reflection depends on that string, so renaming the method alone does not break the
    // build but must not change the string.
    Reflect<HallBhvr>("HallBhvr")
        .Base<UIBehavior>()
        .Field("BattleButton", &HallBhvr::BattleButton)
        .Field("TrainButton", &HallBhvr::TrainButton)
        .Field("SwitchGunButton", &HallBhvr::SwitchGunButton)
        .Field("SwitchGunButton2", &HallBhvr::SwitchGunButton2)
        .Field("RankButton", &HallBhvr::RankButton)
        .Field("LuckyButton", &HallBhvr::LuckyButton)
        .Field("SignButton", &HallBhvr::SignButton)
        .Field("ShopButton", &HallBhvr::ShopButton)
        .Field("TimePropButton", &HallBhvr::TimePropButton)
        .Field("DoubleSpeedButton", &HallBhvr::DoubleSpeedButton)
        .Field("FreeGoldButton", &HallBhvr::FreeGoldButton)
        .Field("TaskButton", &HallBhvr::TaskButton)
        .Field("SettingButton", &HallBhvr::SettingButton)
        .Field("AutoMixButton", &HallBhvr::AutoMixButton)
        .Field("ArrowButton", &HallBhvr::ArrowButton)
        .Field("GunBagView", &HallBhvr::GunBagView)
        .Field("SupplyFlyBox", &HallBhvr::SupplyFlyBox)
        .Field("HallAdditionView", &HallBhvr::HallAdditionView)
        .Field("GunNameText", &HallBhvr::GunNameText)
        .Field("GunTypeText", &HallBhvr::GunTypeText)
        .Field("StageText", &HallBhvr::StageText)
        .Field("LevelDescText", &HallBhvr::LevelDescText)
        .Field("GoldeModeEffect", &HallBhvr::GoldeModeEffect)
        .Field("SpeedUpTime", &HallBhvr::SpeedUpTime)
        .Field("SpeedUpTag", &HallBhvr::SpeedUpTag)
        .Field("SignTip", &HallBhvr::SignTip)
        .Field("LuckyTip", &HallBhvr::LuckyTip)
        .Field("ShopTip", &HallBhvr::ShopTip)
        .Field("ShopReadPoint", &HallBhvr::ShopReadPoint)
        .Field("NewGunEffectTag", &HallBhvr::NewGunEffectTag)
        .Field("AutoMixRedPoint", &HallBhvr::AutoMixRedPoint)
        .Field("TaskTip", &HallBhvr::TaskTip)
        .Field("PendantTip", &HallBhvr::PendantTip)
        .Field("ChallengeLockObj", &HallBhvr::ChallengeLockObj)
        .Field("ChallengeUnlockObj", &HallBhvr::ChallengeUnlockObj)
        .Field("ChallengeUnlockTip1", &HallBhvr::ChallengeUnlockTip1)
        .Field("ChallengeUnlockTip2", &HallBhvr::ChallengeUnlockTip2)
        .Field("ChallengeHaveFreeTag", &HallBhvr::ChallengeHaveFreeTag)
        .Field("ChallengeNoFreeTag", &HallBhvr::ChallengeNoFreeTag)
        .Field("ChallengeReadPoint", &HallBhvr::ChallengeReadPoint)
        .Field("ChallengeVideoTag", &HallBhvr::ChallengeVideoTag)
        .Field("HallTip", &HallBhvr::HallTip)
        .Field("HallTipImage", &HallBhvr::HallTipImage)
        .Field("HallTipText", &HallBhvr::HallTipText)
        .Field("GoldRainEffect", &HallBhvr::GoldRainEffect)
        .Method("OnHallTipComplete", &HallBhvr::OnHallTipComplete);
    // The side drawer's view and window are registered together with the hall's, so
    // RegisterHallTypes needs no separate call for them.
    Reflect<HallSideBhvr>("HallSideBhvr")
        .Base<UIBehavior>()
        .Field("NoticeButton", &HallSideBhvr::NoticeButton)
        .Field("MailButton", &HallSideBhvr::MailButton)
        .Field("TaskButton", &HallSideBhvr::TaskButton)
        .Field("SettingButton", &HallSideBhvr::SettingButton)
        .Field("BgButton", &HallSideBhvr::BgButton)
        .Field("ArrowButton", &HallSideBhvr::ArrowButton)
        .Field("NoticeRedPoint", &HallSideBhvr::NoticeRedPoint)
        .Field("MailRedPoint", &HallSideBhvr::MailRedPoint)
        .Field("TaskRedPoint", &HallSideBhvr::TaskRedPoint)
        .Field("SettingRedPoint", &HallSideBhvr::SettingRedPoint);
    // These names are what PanelManager::FindByName is asked for: OnClickArrow opens
    // "HallSideWin", so the strings have to match exactly.
    WindowRegistry::SetFactory("HallWin", [] { return std::make_unique<HallWin>(); });
    WindowRegistry::SetFactory("HallSideWin", [] { return std::make_unique<HallSideWin>(); });
}
