/*
 * Keeps a stock of speed-up seconds in the player record, filled by HandlePushTime and drained by
 * a one-second loop. The server is told only when the stock leaves zero or reaches it again, while
 * the time event follows each change. Both sides recognise an empty stock by comparing with
 * exactly 0.0, so the countdown must clamp to that value.
 */
#include "collection/economy/PlayerSpeedUpProxy.h"

#include "data/config/AppConst.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

PlayerSpeedUpProxy::~PlayerSpeedUpProxy()
{
    StopTimer();
}

void PlayerSpeedUpProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    // Ends an earlier loop, so a second Init cannot make the stock drain twice as fast.
    StopTimer();
    mTimer = TimerManager::Instance()->Register(
        1.0f, [this] { OnOneSecond(); }, {}, true);
}

void PlayerSpeedUpProxy::Uninit()
{
    StopTimer();
    mData.reset();
}

void PlayerSpeedUpProxy::StopTimer()
{
    if (!mTimer) return;
    mTimer->Cancel();
    if (TimerManager* manager = TimerManager::InstanceIfAlive()) manager->CancelTimer(mTimer);
    mTimer.reset();
}

double PlayerSpeedUpProxy::RemainingSecond() const
{
    return mData ? mData->SpeedUpRemainingSecond : 0.0;
}

bool PlayerSpeedUpProxy::IsInSpeedUp(double offset) const
{
    return RemainingSecond() > offset;
}

double PlayerSpeedUpProxy::PushWillOverflow(int32_t addCnt) const
{
    // For illustration, with portions of 100 and a cap of 1000, a stock of 950 plus one portion
    // makes 1050, so 50 is returned.
    const double portion = static_cast<double>(AppConst::BuySpeedUpTime);
    const double total = RemainingSecond() + static_cast<double>(addCnt) * portion;
    const double cap = static_cast<double>(AppConst::SpeedUpMaxTime);
    return total > cap ? total - cap : 0.0;
}

void PlayerSpeedUpProxy::HandlePushTime(int32_t addCnt, bool isUseGem, bool isFromLuck)
{
    if (!mData) return;
    // Computed before the stock changes, because PushWillOverflow reads the current stock.
    const double overflow = PushWillOverflow(addCnt);
    const double old = mData->SpeedUpRemainingSecond;
    mData->SpeedUpRemainingSecond =
        old + static_cast<double>(addCnt) * static_cast<double>(AppConst::BuySpeedUpTime) - overflow;
    // Only a start from empty counts as a beginning; topping up a running speed-up just raises the
    // time event.
    if (old == 0.0) {
        ServerDB::SendSpeedUp();
        EventManger::Instance().Trigger(EventName::EVENT_SPEED_UP_BEGIN, {});
    }
    EventManger::Instance().Trigger(EventName::EVENT_SPEED_UP_TIME, {engine::Value(mData->SpeedUpRemainingSecond)});
    if (!isFromLuck) {
        if (auto analysis = PlayerAnalysisProxy::Get()) {
            if (isUseGem) {
                analysis->AnalysisSpeedUp(AppConst::DiamondId, engine::Decimal(AppConst::BuySpeedUpCost));
            } else {
                analysis->AnalysisSpeedUp(0, engine::Decimal());
            }
        }
    }
}

void PlayerSpeedUpProxy::OnOneSecond()
{
    if (!mData || mData->SpeedUpRemainingSecond == 0.0) return;
    mData->SpeedUpRemainingSecond -= 1.0;
    // A fractional stock can step below zero, for example 0.5 to -0.5, and is set to exactly 0.0
    // before the upload and the end event. The time event then still follows with 0.
    if (mData->SpeedUpRemainingSecond <= 0.0) {
        mData->SpeedUpRemainingSecond = 0.0;
        ServerDB::SendSpeedUp();
        EventManger::Instance().Trigger(EventName::EVENT_SPEED_UP_END, {});
    }
    EventManger::Instance().Trigger(EventName::EVENT_SPEED_UP_TIME, {engine::Value(mData->SpeedUpRemainingSecond)});
}
