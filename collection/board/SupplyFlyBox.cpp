/*
 * Puts the supply offer's box on screen and counts its seconds down while the offer lasts. Two
 * flags decide the picture: mIsActive for the offer, set by the supply events or by Show, and
 * mIsShow for the hall; the box is drawn only when both hold. The countdown hangs on the offer
 * alone, so it ticks on while the hall is hidden. Starting and ending an offer both run through
 * SetActive, which keeps the picture, the text and the timer in step.
 */
#include "collection/board/SupplyFlyBox.h"

#include <algorithm>
#include <cmath>

#include "collection/board/HallAdditionView.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"

namespace {

// Fetched afresh at each use and not kept, so callers must expect null while there is no GameDB or
// no proxy.
PlayerSupplyProxy* Supply()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerSupplyProxy.get() : nullptr;
}

}  // namespace

void SupplyFlyBox::Initialize()
{
    UIComponent::Initialize();
    mButton = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (engine::Button* button = mButton.Get()) button->onClick.AddListener(this, &SupplyFlyBox::OnClickSupply);
    // A second Initialize must not register the handlers twice, or one offer would be handled
    // twice.
    if (!mHandlersOn) {
        EventManger& bus = EventManger::Instance();
        bus.Register(EventName::EVENT_SUPPLY_SHOW, EventFunc(this, &SupplyFlyBox::OnShowSupplyBox));
        bus.Register(EventName::EVENT_SUPPLY_HIDE, EventFunc(this, &SupplyFlyBox::OnHideSupplyBox));
        mHandlersOn = true;
    }
}

void SupplyFlyBox::RemoveAllListen()
{
    if (engine::Button* button = mButton.Get()) button->onClick.RemoveAllListeners();
}

void SupplyFlyBox::OnDestroyThis()
{
    StopCountdown();
    if (mHandlersOn && EventManger::HasInstance()) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_SUPPLY_SHOW, EventFunc(this, &SupplyFlyBox::OnShowSupplyBox));
        bus.Unregister(EventName::EVENT_SUPPLY_HIDE, EventFunc(this, &SupplyFlyBox::OnHideSupplyBox));
    }
    mHandlersOn = false;
}

void SupplyFlyBox::Show()
{
    // Set before SetActive, whose UpdateVisible reads it; without a proxy or an offer the same
    // call also stops the countdown.
    mIsShow = true;
    PlayerSupplyProxy* supply = Supply();
    SetActive(supply && supply->IsCanShowSupply());
}

void SupplyFlyBox::Hide()
{
    // Only the picture goes: the flight goes on behind the hidden hall and its countdown with it.
    mIsShow = false;
    UpdateVisible();
}

void SupplyFlyBox::SetActive(bool isActive)
{
    mIsActive = isActive;
    UpdateVisible();
    if (!isActive) {
        StopCountdown();
        return;
    }
    // Drawn at once, since the first tick comes only a second later.
    UpdateCutdown();
    // A countdown already running keeps its phase: showing the hall again must not add time.
    if (!mCutDownTimer) {
        mCutDownTimer = TimerManager::Instance()->Register(
            1.0f, [this] { OnTick(); }, {}, true, false, this);
    }
}

void SupplyFlyBox::UpdateVisible()
{
    if (engine::GameObject* object = gameObject()) object->SetActive(mIsActive && mIsShow);
}

void SupplyFlyBox::StopCountdown()
{
    if (!mCutDownTimer) return;
    mCutDownTimer->Cancel();
    // During shutdown the manager may already be gone; the timer itself is cancelled either way.
    if (TimerManager* manager = TimerManager::InstanceIfAlive()) manager->CancelTimer(mCutDownTimer);
    // Emptied so that the next SetActive(true) sees no countdown and starts one.
    mCutDownTimer.reset();
}

void SupplyFlyBox::OnShowSupplyBox(const engine::Args&)
{
    mCurCutDown = AppConst::SupplyDuration;
    StopCountdown();  // a new flight counts from its full time
    SetActive(true);
}

void SupplyFlyBox::OnHideSupplyBox(const engine::Args&)
{
    SetActive(false);
}

void SupplyFlyBox::OnTick()
{
    mCurCutDown -= 1.0f;
    UpdateCutdown();
}

void SupplyFlyBox::UpdateCutdown()
{
    // The timer does not end itself at zero: it goes on until the offer is hidden, and this floor
    // keeps the text at zero.
    mCurCutDown = std::max(mCurCutDown, 0.0f);
    if (engine::Text* text = mTimeText.Get()) {
        const int seconds = static_cast<int>(mCurCutDown);
        text->SetText(DateTimeUtil::SecondToStringNoDay(seconds, DateTimeUtil::TimeLanguage::Symbol,
                                                        DateTimeUtil::TimePrecision::Second));
    }
}

void SupplyFlyBox::OnClickSupply()
{
    PlayerSupplyProxy* supply = Supply();
    if (!supply) return;
    supply->DisapperByTouch();
    supply->ShowSupplyWin(false);
}

void RegisterSupplyWidgetTypes()
{
    static bool done = false;
    // Later calls do nothing, so the types are registered once.
    if (done) return;
    done = true;
    using engine::Reflect;
    Reflect<SupplyFlyBox>("SupplyFlyBox").Base<UIComponent>().Field("mTimeText", &SupplyFlyBox::mTimeText);
    Reflect<HallAdditionView>("HallAdditionView")
        .Base<engine::Behaviour>()
        .Field("SpeedUpText", &HallAdditionView::SpeedUpText)
        .Field("OutputText", &HallAdditionView::OutputText)
        .Field("AutMixText", &HallAdditionView::AutMixText)
        .Field("AutoMixObj", &HallAdditionView::AutoMixObj);
}
