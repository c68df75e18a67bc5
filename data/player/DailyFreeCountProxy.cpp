#include "data/player/DailyFreeCountProxy.h"

#include <cmath>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/DateTimeUtil.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"
#include "framework/TimerManager.h"

DailyFreeCountProxy::~DailyFreeCountProxy() = default;

void DailyFreeCountProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    CheckIsSameDay();
    BeginZeroRefresh();
}

void DailyFreeCountProxy::Uninit()
{
    if (mZeroRefreshTimer) {
        if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(mZeroRefreshTimer);
        mZeroRefreshTimer.reset();
    }
    mData.reset();
}

uint32_t DailyFreeCountProxy::AlreadUseTime() const
{
    return mData ? CountField(*mData) : 0;
}

bool DailyFreeCountProxy::CheckIsSameDay()
{
    if (!mData) return false;
    // The zero date of a new record, and a moment on any other date (also one in the future
    // after the clock was set back), start the count anew.
    if (DateTimeUtil::GetIsSameDay(TimeField(*mData))) return true;
    CountField(*mData) = 0;
    return false;
}

bool DailyFreeCountProxy::IsCanUseFreeCnt()
{
    CheckIsSameDay();
    return AlreadUseTime() < DailyLimit();
}

void DailyFreeCountProxy::UseFreeCnt()
{
    if (!mData) return;
    CountField(*mData) += 1;
    TimeField(*mData) = engine::DateTime::Now();
}

void DailyFreeCountProxy::BeginZeroRefresh()
{
    engine::DateTime tomorrow = DateTimeUtil::GetTomorrowZeroTime();
    auto seconds = static_cast<float>((tomorrow - engine::DateTime::Now()).TotalSeconds());
    mZeroRefreshTimer = TimerManager::Instance()->Register(std::fabs(seconds) + 1.0f, [this] { OnZeroRefresh(); },
                                                           {}, false, true);
}

void DailyFreeCountProxy::OnZeroRefresh()
{
    EventManger::Instance().Trigger(EventName::EVENT_ZERO_REFRESH);
    BeginZeroRefresh();
    CheckIsSameDay();
}
