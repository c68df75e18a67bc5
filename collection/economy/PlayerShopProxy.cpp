/*
 * Runs two independent shop offers, a free gun and a free upgrade, each alternating between an
 * open offer and a one-shot timer that reopens it. Init compares a stored time with today to
 * decide whether both open at once or start out waiting. The use methods close an offer and start
 * its timer, and the tick methods run when that timer fires. The upgrade rules read the best gun
 * level from the player record, which is held only from Init to Uninit.
 */
#include "collection/economy/PlayerShopProxy.h"

#include <algorithm>

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"

namespace {

void Cancel(std::shared_ptr<Timer>& timer)
{
    if (!timer) return;
    // The manager may already be gone at teardown, so the handle is also cancelled directly.
    if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(timer);
    timer->Cancel();
    timer.reset();
}

bool Pending(const std::shared_ptr<Timer>& timer)
{
    return timer && !timer->isDone();
}

}  // namespace

PlayerShopProxy::~PlayerShopProxy()
{
    if (mListening || mFreeTimer || mFreeGunTimer) Uninit();
}

void PlayerShopProxy::Init()
{
    // Has to precede BeginFreeUpTick, which reads the best level and would see 0 without the
    // record.
    mData = ClientDataManager::Instance().SimpleData;
    if (!mListening) {
        EventManger::Instance().Register(EventName::EVENT_MIX_UNLOCK_NEXT_GUN,
                                         EventFunc(this, &PlayerShopProxy::OnUnlockNextGun));
        mListening = true;
    }
    auto kv = GameDB::HasInstance() ? GameDB::Instance().PlayerKVProxy : nullptr;
    const std::string first = kv ? kv->Get(PlayerKVProxy::KVKey::ShopFirstFreeGold) : std::string();
    const double firstTime = CastUtil::ParseDouble(first, -1.0);
    // A missing or unparsable time gives -1 and counts as the day's first start.
    if (!first.empty() && firstTime >= 0.0 && DateTimeUtil::GetIsSameDay(DateTimeUtil::GetDateTime(firstTime))) {
        BeginFreeGunTick();
        BeginFreeUpTick();
        return;
    }
    // The day's first start: both offers at once.
    OnFreeGunTick();
    // Set directly, so the start level checked in BeginFreeUpTick does not apply to this offer.
    mIsHaveFreeUp = true;
    if (kv) kv->Set(PlayerKVProxy::KVKey::ShopFirstFreeGold, LogicUtil::ToText(DateTimeUtil::GetTimeNow()));
}

void PlayerShopProxy::Uninit()
{
    if (mListening) {
        EventManger::Instance().Unregister(EventName::EVENT_MIX_UNLOCK_NEXT_GUN,
                                           EventFunc(this, &PlayerShopProxy::OnUnlockNextGun));
        mListening = false;
    }
    Cancel(mFreeTimer);
    Cancel(mFreeGunTimer);
    mIsHaveFreeUp = false;
    mFreeGunId = 0;
    mData.reset();
}

uint32_t PlayerShopProxy::BestLevel() const
{
    return mData ? mData->MyGunMaxLevel : 0;
}

bool PlayerShopProxy::IsFreeUpTimerPending() const
{
    return Pending(mFreeTimer);
}

bool PlayerShopProxy::IsFreeGunTimerPending() const
{
    return Pending(mFreeGunTimer);
}

void PlayerShopProxy::BeginFreeGunTick()
{
    // One free-gun timer at a time.
    Cancel(mFreeGunTimer);
    mFreeGunTimer = TimerManager::Instance()->Register(static_cast<float>(AppConst::FreeGunLoopInterval), [this] {
        // Dropped before the tick, because the tick may store a new timer here when no gun can be
        // drawn.
        mFreeGunTimer.reset();
        OnFreeGunTick();
    });
}

void PlayerShopProxy::OnFreeGunTick()
{
    mFreeGunId = LogicUtil::CreateFreeGun();
    if (mFreeGunId == 0) {
        BeginFreeGunTick();
        return;
    }
    EventManger::Instance().Trigger(EventName::EVENT_CREATE_FREE_GUN, {engine::Value(mFreeGunId)});
}

void PlayerShopProxy::UseFreeGun()
{
    mFreeGunId = 0;
    EventManger::Instance().Trigger(EventName::EVENT_CREATE_FREE_GUN, {engine::Value(uint32_t{0})});
    BeginFreeGunTick();
}

void PlayerShopProxy::OnUnlockNextGun(const engine::Args&)
{
    // With no gun on offer the running timer will do the draw, so nothing is opened early.
    if (mFreeGunId != 0) mFreeGunId = LogicUtil::CreateFreeGun();
}

bool PlayerShopProxy::IsCanUseFreeUp(uint32_t gunId) const
{
    const uint32_t best = BestLevel();
    if (gunId < 8) return false;
    auto mix = GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy : nullptr;
    if (mix && mix->IsBuyByDiamond(gunId)) return false;
    // Unsigned on purpose: below best 8 the lower bound wraps and nothing qualifies.
    return best - 8u <= gunId && gunId < best - 5u;
}

int32_t PlayerShopProxy::GetFreeUpTargetLevel() const
{
    // Converted to signed before subtracting: best 20 gives 15, while best 3 gives -2 and is
    // raised to 1.
    return std::max<int32_t>(1, static_cast<int32_t>(BestLevel()) - 5);
}

void PlayerShopProxy::UseFreeUp()
{
    // Cleared first, since BeginFreeUpTick returns at once while an offer is open.
    mIsHaveFreeUp = false;
    BeginFreeUpTick();
}

void PlayerShopProxy::BeginFreeUpTick()
{
    if (mIsHaveFreeUp || Pending(mFreeTimer)) return;
    if (BestLevel() < static_cast<uint32_t>(AppConst::FreeUpGunStartLevel)) return;
    mFreeTimer =
        TimerManager::Instance()->Register(static_cast<float>(AppConst::FreeUpGunLoopInterval), [this] { OnFreeUpTick(); });
}

void PlayerShopProxy::OnFreeUpTick()
{
    mIsHaveFreeUp = true;
    mFreeTimer.reset();
}
