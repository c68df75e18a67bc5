#include "data/player/DailyFreeCountProxy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"

namespace {

// The daily counts alive now: every one is cleared before any of them announces the new day.
std::vector<DailyFreeCountProxy*>& LiveCounts()
{
    static std::vector<DailyFreeCountProxy*> counts;
    return counts;
}

void Forget(DailyFreeCountProxy* proxy)
{
    auto& counts = LiveCounts();
    counts.erase(std::remove(counts.begin(), counts.end(), proxy), counts.end());
}

}  // namespace

DailyFreeCountProxy::~DailyFreeCountProxy()
{
    Forget(this);
}

void DailyFreeCountProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    Forget(this);
    LiveCounts().push_back(this);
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
    Forget(this);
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
    mZeroRefreshTimer = TimerManager::Instance()->Register(
        std::fabs(seconds) + 1.0f, [this] { OnZeroRefresh(); }, {}, false, true);
}

void DailyFreeCountProxy::OnZeroRefresh()
{
    // Listeners read the new day: this count and every other one that ended with it are
    // cleared before the event goes out.
    for (DailyFreeCountProxy* count : std::vector<DailyFreeCountProxy*>(LiveCounts())) count->CheckIsSameDay();
    CheckIsSameDay();
    BeginZeroRefresh();
    EventManger::Instance().Trigger(EventName::EVENT_ZERO_REFRESH);
}
