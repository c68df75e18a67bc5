/*
 * Runs one board slot: which gun it holds, whether that gun is still a closed box, and the timer
 * that turns it into income. Each tick schedules the next and then raises EVENT_ROLE_OUTPUT; the
 * slot itself credits nothing. Putting in, raising or removing a gun stops the ticking, and
 * BeginOutput starts it again, which ActiveGun does itself for an opened box. The box has a timer
 * of its own beside the output timer.
 */
#include "collection/economy/BagItem.h"

#include <cmath>

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/BagItemText.h"
#include "data/player/LogicUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"

using engine::Decimal;

namespace {

void Raise(const char* name, const engine::Args& args = {})
{
    EventManger::Instance().Trigger(name, args);
}

float NormalInterval()
{
    return static_cast<float>(AppConst::BagOutputNormalInterval);
}
// Dividing by the ratio shortens the wait: a normal 5 seconds at a ratio of 2 would become 2.5.
float SpeedUpInterval()
{
    return NormalInterval() / AppConst::SpeedUpRatio;
}

void CancelTimer(std::shared_ptr<Timer>& timer)
{
    if (!timer) return;
    timer->Cancel();
    if (TimerManager* manager = TimerManager::InstanceIfAlive()) manager->CancelTimer(timer);
    timer.reset();
}

}  // namespace

BagItem::BagItem()
{
    EventManger::Instance().Register(EventName::EVENT_SPEED_UP_BEGIN, EventFunc(this, &BagItem::OnSpeedUpBegin));
    EventManger::Instance().Register(EventName::EVENT_SPEED_UP_END, EventFunc(this, &BagItem::OnSpeedUpEnd));
    mHandlersOn = true;
}

BagItem::~BagItem()
{
    StopTick();
    CancelActivingTimer();
    if (EventManger::HasInstance()) Unuse();
}

void BagItem::Unuse()
{
    // The flag lets the destructor follow an earlier Unuse without unregistering twice.
    if (!mHandlersOn) return;
    mHandlersOn = false;
    EventManger::Instance().Unregister(EventName::EVENT_SPEED_UP_BEGIN, EventFunc(this, &BagItem::OnSpeedUpBegin));
    EventManger::Instance().Unregister(EventName::EVENT_SPEED_UP_END, EventFunc(this, &BagItem::OnSpeedUpEnd));
}

void BagItem::SetGunId(uint32_t gunId)
{
    mGunId = gunId;
    // Cleared first, so an empty slot or a missing table does not keep the former gun's row.
    mWeaponData = nullptr;
    if (gunId == 0) return;
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    if (table) mWeaponData = table->Item(static_cast<long long>(gunId));
}

std::string BagItem::ValueToString() const
{
    BagItemText text;
    text.Index = Index;
    text.SetGunId(mGunId);
    text.BirthTime = BirthTime;
    text.IsUnlock = IsUnlock;
    return text.ValueToString();
}

bool BagItem::ToValue(std::string_view text)
{
    BagItemText value;
    const bool ok = value.ToValue(text);
    if (ok) Index = value.Index;
    // Goes through the setter so that the cached table row matches the loaded gun.
    SetGunId(value.GunId());
    BirthTime = value.BirthTime;
    IsUnlock = value.IsUnlock;
    return ok;
}

void BagItem::ClearGun()
{
    BirthTime = 0.0;
    SetGunId(0);
    StopTick();
}

void BagItem::LevelUp()
{
    SetGunId(mGunId + 1);
    BirthTime = DateTimeUtil::GetTimeNow();
    StopTick();
}

void BagItem::Birth(uint32_t gunId)
{
    SetGunId(gunId);
    BirthTime = DateTimeUtil::GetTimeNow();
    StopTick();
}

void BagItem::ToActiving(uint32_t gunId, BagGunBoxType type)
{
    SetGunId(gunId);
    mIsInActiving = true;
    IsPlayGunAppear = true;
    _mActiveBagGunBoxType = type;
    // A closed box produces nothing, and a box put in over another must not be opened by the older
    // box's timer.
    StopTick();
    CancelActivingTimer();
    mActivingTimer =
        TimerManager::Instance()->Register(static_cast<float>(AppConst::SupplyBoxDuration), [this] { ActiveGun(); });
    Raise(EventName::EVENT_BAG_ACTIVING, {engine::Value(Index), engine::Value(gunId), engine::Value(type)});
}

void BagItem::ActiveGun()
{
    CancelActivingTimer();
    _mActiveBagGunBoxType = BagGunBoxType::None;
    // Cleared before the output starts and the events go out, so listeners already see a plain
    // gun.
    mIsInActiving = false;
    BirthTime = DateTimeUtil::GetTimeNow();
    BeginOutput(false);
    Raise(EventName::EVENT_BAG_ACTIVED, {engine::Value(mGunId), engine::Value(Index)});
    Raise(EventName::EVENT_GET_A_GUN, {engine::Value(mGunId), engine::Value(Index)});
    Raise(EventName::EVENT_GUN_DATE_CHANGE);
}

void BagItem::UnlockBag()
{
    IsUnlock = true;
    Raise(EventName::EVENT_UNLOCK_BAG, {engine::Value(Index)});
}

void BagItem::BeginOutput(bool isInit)
{
    if (mGunId == 0) return;
    float interval = NormalInterval();
    if (isInit) {
        // The saved birth time staggers the slots' first ticks after a restart.
        double phase = std::fmod(BirthTime, static_cast<double>(AppConst::BagOutputNormalInterval));
        // Written this way round so that a NaN falls back to zero as well as a negative phase.
        // With a 5-second interval, a birth time of 1003 gives a first tick after 3 seconds.
        if (!(phase >= 0.0)) phase = 0.0;
        interval = static_cast<float>(phase);
    }
    StopTick();
    BeginTick(interval);
}

void BagItem::BeginTick(float initInterval)
{
    mCurrentOutputInteval = initInterval;
    mIsTick = true;
    CancelTimer(mTimer);
    mTimer = TimerManager::Instance()->Register(initInterval, [this] { OnTick(); });
}

void BagItem::StopTick()
{
    mIsTick = false;
    CancelTimer(mTimer);
}

void BagItem::OnTick()
{
    if (!mIsTick) return;
    // The fast pace is taken only when the boost outlasts the whole next fast interval; one ending
    // sooner gets a normal wait.
    const bool fast = PlayerMixProxy::SpeedUpLeftAbove(0.0) && PlayerMixProxy::SpeedUpLeftAbove(SpeedUpInterval());
    const float next = fast ? SpeedUpInterval() : NormalInterval();
    mCurrentOutputInteval = next;
    mTimer = TimerManager::Instance()->Register(next, [this] { OnTick(); });
    // Raised after the next tick is armed: a listener that stops this slot then cancels that tick
    // too, and nothing arms it again behind its back.
    OnOutput(Decimal::Floor(GetOutputValueWithTotalUp()));
}

void BagItem::OnOutput(const Decimal& outputValue)
{
    Raise(EventName::EVENT_ROLE_OUTPUT, {engine::Value(Index), engine::Value(outputValue)});
}

Decimal BagItem::GetBaseOutputValue() const
{
    return mGunId == 0 ? Decimal::Zero : LogicUtil::GetGunBaseOutputValue(mGunId);
}

Decimal BagItem::GetOutputValueWithPrivilege() const
{
    return IsHavePlainGun() ? LogicUtil::GetGunOutputValueWithPrivilege(mGunId) : Decimal::Zero;
}

Decimal BagItem::GetOutputValueWithTotalUp() const
{
    return IsHavePlainGun() ? LogicUtil::GetGunOutputValueWithTotalUp(mGunId) : Decimal::Zero;
}

float BagItem::TickTimeRemaining() const
{
    return mTimer && !mTimer->isDone() ? mTimer->GetTimeRemaining() : -1.0f;
}

void BagItem::OnSpeedUpBegin(const engine::Args&)
{
    // Changes only the reported pace; the tick under way keeps its time, and OnTick chooses the
    // next one.
    mCurrentOutputInteval = SpeedUpInterval();
}

void BagItem::OnSpeedUpEnd(const engine::Args&)
{
    mCurrentOutputInteval = NormalInterval();
}

void BagItem::CancelActivingTimer()
{
    CancelTimer(mActivingTimer);
}
