/*
 * Keeps three hall readouts current: the speed-up percentage, the output percentage and the
 * remaining auto-merge time. Show registers the event table and refreshes all three, and Hide
 * removes the same entries. The handlers ignore the event arguments and read the proxies again, so
 * the begin and end events can share one handler.
 */
#include "collection/board/HallAdditionView.h"

#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "engine/data/Format.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"

namespace {

struct Binding {
    const char* event;
    void (HallAdditionView::*handler)(const engine::Args&);
};

// Show and Hide both walk this table, so a new row is registered and removed without further
// changes. A privilege change refreshes the output text because the privilege bonus is part of
// that figure.
constexpr Binding kBindings[] = {
    {EventName::EVENT_SPEED_UP_BEGIN, &HallAdditionView::UpdateSpeedUp},
    {EventName::EVENT_SPEED_UP_END, &HallAdditionView::UpdateSpeedUp},
    {EventName::EVENT_SUPPLY_OUTPUT_BEGIN, &HallAdditionView::UpdateSupplyOutput},
    {EventName::EVENT_SUPPLY_OUTPUT_END, &HallAdditionView::UpdateSupplyOutput},
    {EventName::EVENT_PRIVILEGE_CHANGE, &HallAdditionView::UpdateSupplyOutput},
    {EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN, &HallAdditionView::UpdateAutoMixTime},
    {EventName::EVENT_SUPPLY_AUTO_MIX_TIME, &HallAdditionView::UpdateAutoMixTime},
    {EventName::EVENT_SUPPLY_AUTO_MIX_END, &HallAdditionView::UpdateAutoMixTime},
};

void SetText(const engine::Ref<engine::Text>& ref, const std::string& value)
{
    if (engine::Text* text = ref.Get()) text->SetText(value);
}

}  // namespace

void HallAdditionView::Show()
{
    // A repeated Show registers nothing twice but still refreshes the texts, which may be stale
    // after a time without events.
    if (!mHandlersOn) {
        EventManger& bus = EventManger::Instance();
        for (const Binding& b : kBindings) bus.Register(b.event, EventFunc(this, b.handler));
        mHandlersOn = true;
    }
    UpdateSpeedUp({});
    UpdateSupplyOutput({});
    UpdateAutoMixTime({});
}

void HallAdditionView::Hide()
{
    if (!mHandlersOn) return;
    // The bus may already be gone at shutdown; the flag is cleared either way.
    if (EventManger::HasInstance()) {
        EventManger& bus = EventManger::Instance();
        for (const Binding& b : kBindings) bus.Unregister(b.event, EventFunc(this, b.handler));
    }
    mHandlersOn = false;
}

// Destruction without a prior Hide would leave the bus holding handlers bound to this object;
// after a Hide the call does nothing.
void HallAdditionView::OnDestroy()
{
    Hide();
}

void HallAdditionView::UpdateSpeedUp(const engine::Args&)
{
    const auto speedUp = GameDB::HasInstance() ? GameDB::Instance().PlayerSpeedUpProxy : nullptr;
    // The ratio becomes a percentage, so a ratio of 2 would read 200; without a proxy or an active
    // speed-up it reads 100.
    const float percent = speedUp && speedUp->IsInSpeedUp(0.0) ? AppConst::SpeedUpRatio * 100.0f : 100.0f;
    SetText(SpeedUpText, engine::Format(LanguageUtil::GetLanguage("SpeedUp"), percent));
}

void HallAdditionView::UpdateSupplyOutput(const engine::Args&)
{
    const auto privilege = GameDB::HasInstance() ? GameDB::Instance().PlayerPrivilegeProxy : nullptr;
    const auto supply = GameDB::HasInstance() ? GameDB::Instance().PlayerSupplyProxy : nullptr;
    const float p = (privilege ? privilege->CurOutputUpValue() : 0.0f) * 100.0f + 100.0f;
    const float boost = static_cast<float>(AppConst::SupplyOutputValue);
    // The supply multiplies the whole percentage, not just the bonus: a privilege value of 0.5
    // gives 150, and a boost of 2 would make it 300.
    const float shown = supply && supply->IsInSupplyOutput(0.0) ? p * boost : p;
    SetText(OutputText, engine::Format(LanguageUtil::GetLanguage("Output"), shown));
}

void HallAdditionView::UpdateAutoMixTime(const engine::Args&)
{
    const auto supply = GameDB::HasInstance() ? GameDB::Instance().PlayerSupplyProxy : nullptr;
    const double left = supply ? supply->AutoMixRemainSecond() : 0.0;
    // The cast drops the fraction, so with 0.4 seconds left the text is made from 0 while the
    // indicator stays on.
    SetText(AutMixText, DateTimeUtil::SecondToStringNoDay(static_cast<int>(left), DateTimeUtil::TimeLanguage::Symbol,
                                                          DateTimeUtil::TimePrecision::Second));
    engine::GameObject* indicator = AutoMixObj.Get();
    if (!indicator) return;
    const bool hasTime = left > 0.0;
    // SetActive is called only when the state really changes, as time events may repeat during the
    // supply.
    if (indicator->activeSelf() && !hasTime) indicator->SetActive(false);
    if (!indicator->activeSelf() && hasTime) indicator->SetActive(true);
}
