/*
 * Drives the timed supply offers, the two boosts they can grant and the periodic free gun drops.
 * One timer slot carries the offer cycle: a random wait, then a limited showing, then the next
 * wait; touching the offer halts the cycle until it is bought or declined. The offers and free
 * drops start only once the initial guide is finished, whereas the boost countdowns run from Init
 * on. Boost seconds live in the player record, and guns go to the bag or, when it is full, to a
 * waiting list held by the mix proxy.
 */
#include "collection/economy/PlayerSupplyProxy.h"

#include <algorithm>
#include <cmath>

#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/RandomSource.h"
#include "engine/data/NumberText.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/services/TimerManager.h"

namespace {

void Raise(const char* name, const engine::Args& args = {})
{
    EventManger::Instance().Trigger(name, args);
}

void CancelTimer(std::shared_ptr<Timer>& timer)
{
    if (!timer) return;
    timer->Cancel();
    if (TimerManager* manager = TimerManager::InstanceIfAlive()) manager->CancelTimer(timer);
    timer.reset();
}

// The final true makes the timer repeat until it is cancelled.
std::shared_ptr<Timer> Loop(float seconds, std::function<void()> fn)
{
    return TimerManager::Instance()->Register(seconds, std::move(fn), {}, true);
}

std::shared_ptr<Timer> Once(float seconds, std::function<void()> fn)
{
    return TimerManager::Instance()->Register(seconds, std::move(fn));
}

PlayerMixProxy* Mix()
{
    // GameDB keeps ownership; callers look the pointer up anew and use it only within the call.
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

// A gun level from the best level reached: a = best / 1.8 in single precision, rounded half away
// from zero after adding the step the draw chose, kept within 1..best. Below level 6 every drop is
// level 1.
uint32_t GunLevelFromBest(uint32_t best, float step)
{
    const uint32_t level = best < 6 ? 1u : best;
    const float a = static_cast<float>(level) / 1.8f;
    // Best 10 gives about 5.56, so step 1 leads to 7 and step 2 to 8. With the level forced to 1
    // it is about 0.56, and the upper clamp brings either step back to 1.
    const float value = std::round(a + step);
    const float clamped = std::min(static_cast<float>(level), std::max(1.0f, value));
    return static_cast<uint32_t>(clamped);
}

}  // namespace

// ---- life cycle ----

PlayerSupplyProxy::~PlayerSupplyProxy()
{
    // The timer callbacks and the guide handler hold a raw this, so they have to be gone before
    // the object is.
    StopAll();
}

void PlayerSupplyProxy::Init()
{
    // Makes a repeated Init start from no timers and no handler instead of doubling them.
    StopAll();
    mData = ClientDataManager::Instance().SimpleData;
    mOutputTimer = Loop(1.0f, [this] { OnOutputTick(); });
    mAutoMixTimer = Loop(1.0f, [this] { OnAutoMixTick(); });
    mIsCanShowSupply = false;
    mIsPrevStageUp = false;
    PlayerKVProxy* kv = PlayerKVProxy::Current();
    mIsTriggerSuperGunSupply = kv && kv->Get(PlayerKVProxy::KVKey::IsTriggerSuperGunSupply) == "1";

    EventManger& bus = EventManger::Instance();
    // A finished guide will not raise its event again, so the handler is called directly;
    // otherwise the offers wait for the event.
    if (GuideFinished()) {
        OnInitGuideFinish({});
    } else {
        bus.Register(EventName::EVENT_INIT_GUIDE_FINISH, EventFunc(this, &PlayerSupplyProxy::OnInitGuideFinish));
        mGuideHandlerOn = true;
    }
}

void PlayerSupplyProxy::Uninit()
{
    StopAll();
    mIsCanShowSupply = false;
    mIsPrevStageUp = false;
    mData.reset();
}

void PlayerSupplyProxy::StopAll()
{
    CancelTimer(mKongTouTimer);
    CancelTimer(mOutputTimer);
    CancelTimer(mAutoMixTimer);
    CancelTimer(mRandomTimer);
    // Without an event manager there is nothing to unregister from, so only the flag is cleared.
    if (!EventManger::HasInstance()) {
        mGuideHandlerOn = false;
        return;
    }
    EventManger& bus = EventManger::Instance();
    if (mGuideHandlerOn) {
        bus.Unregister(EventName::EVENT_INIT_GUIDE_FINISH, EventFunc(this, &PlayerSupplyProxy::OnInitGuideFinish));
        mGuideHandlerOn = false;
    }
}

bool PlayerSupplyProxy::GuideFinished() const
{
    // No database or no guide proxy counts as not finished, which also makes IsInAutoMixTime
    // false.
    if (!GameDB::HasInstance()) return false;
    const auto& guide = GameDB::Instance().PlayerGuideProxy;
    return guide && guide->IsInitGuideFinish();
}

bool PlayerSupplyProxy::GuideRunning() const
{
    if (!GameDB::HasInstance()) return false;
    const auto& guide = GameDB::Instance().PlayerGuideProxy;
    return guide && guide->IsInGuide;
}

void PlayerSupplyProxy::OnInitGuideFinish(const engine::Args&)
{
    // The flag is off when Init calls this directly, so only a real registration is removed.
    if (mGuideHandlerOn) {
        EventManger::Instance().Unregister(EventName::EVENT_INIT_GUIDE_FINISH,
                                           EventFunc(this, &PlayerSupplyProxy::OnInitGuideFinish));
        mGuideHandlerOn = false;
    }
    if (mRandomTimer) return;  // the guide finishes once; a second raise starts nothing twice
    mRandomTimer = Loop(static_cast<float>(AppConst::SupplyRandomInterval), [this] { OnRandomTimer(); });
    BeginShowTimer();
}

// ---- the offer ----

void PlayerSupplyProxy::CancelKongTouTimer()
{
    CancelTimer(mKongTouTimer);
}

void PlayerSupplyProxy::BeginShowTimer()
{
    // The slot may still hold the showing timer of an offer; cancelling it keeps a single cycle
    // running.
    CancelKongTouTimer();
    const float wait = engine::RandomSource::Game().Range(AppConst::SupplyIntervalMin, AppConst::SupplyIntervalMax);
    mKongTouTimer = Once(wait, [this] { OnShowTimerComplete(); });
}

void PlayerSupplyProxy::OnShowTimerComplete()
{
    mIsCanShowSupply = true;
    // Drawn before the event is raised, so listeners can already read the type.
    mCurType = RandomSupplyType();
    Raise(EventName::EVENT_SUPPLY_SHOW);
    // Reuses the slot of the wait that just ended, so cancelling the slot stops whichever phase is
    // current.
    mKongTouTimer = Once(AppConst::SupplyDuration, [this] { OnDisapper(); });
    if (mCurType == KongTouSupplyType::Mountings) mMountingsSupplyId = LogicUtil::GetLevelAndSupplyMountings();
}

void PlayerSupplyProxy::OnDisapper()
{
    mKongTouTimer.reset();
    mIsCanShowSupply = false;
    Raise(EventName::EVENT_SUPPLY_HIDE);
    BeginShowTimer();
}

void PlayerSupplyProxy::DisapperByTouch()
{
    // Stops the showing from timing out and starting a new wait while the player decides.
    // BuySupply or DeclineSupply starts the next wait.
    CancelKongTouTimer();
    mIsCanShowSupply = false;
    Raise(EventName::EVENT_SUPPLY_HIDE);
}

void PlayerSupplyProxy::BuySupply()
{
    switch (mCurType) {
    case KongTouSupplyType::Gun: SupplyKongTouGun(false); break;
    case KongTouSupplyType::OutputMuliti: SupplyOutput(); break;
    case KongTouSupplyType::AutoMix: SupplyAutoMix(); break;
    case KongTouSupplyType::SuperGun: SupplyKongTouGun(true); break;
    case KongTouSupplyType::Mountings: SupplyGunPart(); break;
    }
    // The next wait begins after any purchase, whatever type was granted.
    BeginShowTimer();
}

void PlayerSupplyProxy::DeclineSupply()
{
    // Only a declined plain gun offer counts towards the super-gun unlock; the other types just
    // move on to the next wait.
    if (mCurType == KongTouSupplyType::Gun) AddPlayerDontGetGunSupplyCount();
    BeginShowTimer();
}

void PlayerSupplyProxy::ShowSupplyWin(bool isEnter)
{
    // Declining is handed over as a callback, which captures this and so relies on the proxy
    // outliving the window.
    HallHooks::ShowSupply(isEnter, [this] { DeclineSupply(); });
}

void PlayerSupplyProxy::CompelSupplySuperGun()
{
    // Replaces the drawn type until the next showing draws again; a BuySupply in between grants
    // the super guns.
    mCurType = KongTouSupplyType::SuperGun;
}

KongTouSupplyType PlayerSupplyProxy::RandomSupplyType()
{
    struct Slot {
        KongTouSupplyType type;
        int64_t end;
    };
    // Each slot stores the running sum of weights as its end. Weights 30 and 50 give the ends 30
    // and 80, so a roll of 29 picks the first and 30 the second.
    std::vector<Slot> slots;
    int64_t sum = 0;
    const bool inAutoMix = IsInAutoMixTime();
    for (const SupplyRandomProbabilityItem& row : AppConst::SupplyRandomProbaility) {
        // Rows skipped here and below add nothing to the sum, so their share is spread over the
        // remaining rows in proportion to their weights.
        if (row.RandomProbability <= 0) continue;
        if (row.Type == KongTouSupplyType::AutoMix && inAutoMix) continue;
        if (row.Type == KongTouSupplyType::SuperGun && !mIsTriggerSuperGunSupply) continue;
        sum += row.RandomProbability;
        slots.push_back({row.Type, sum});
    }
    if (sum > 0) {
        // The sum is kept in 64 bits and capped, because the draw takes a 32-bit bound.
        const int32_t top = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
        const int64_t roll = engine::RandomSource::Game().Range(0, top);
        for (const Slot& slot : slots) {
            if (roll < slot.end) return slot.type;
        }
    }
    // Reached when no row is eligible, for instance when all weights are zero; a plain gun is the
    // fallback.
    Log::Debug("RandomSupplyType Error!");
    return KongTouSupplyType::Gun;
}

// ---- super-gun unlock ----

int32_t PlayerSupplyProxy::GetPlayerDontGetGunSupplyCount() const
{
    PlayerKVProxy* kv = PlayerKVProxy::Current();
    if (!kv) return 0;
    const int32_t count = CastUtil::ParseInt(kv->Get(PlayerKVProxy::KVKey::PlayerDontGetGunSupply), 0);
    const std::string time = kv->Get(PlayerKVProxy::KVKey::PlayerDontGetGunSupplyTime);
    if (time.empty()) return 0;
    const double stamp = CastUtil::ParseDouble(time, 0.0);
    // A count from another day reads as 0 without being erased, so the stored number is only
    // meaningful together with its time.
    return DateTimeUtil::GetIsSameDay(DateTimeUtil::GetDateTime(stamp)) ? count : 0;
}

void PlayerSupplyProxy::AddPlayerDontGetGunSupplyCount()
{
    // Counting has no further use once super guns are unlocked.
    if (mIsTriggerSuperGunSupply) return;
    PlayerKVProxy* kv = PlayerKVProxy::Current();
    if (!kv) return;
    // Builds on the day-checked count, so the first decline of a new day stores 1 whatever was
    // there before.
    const int32_t count = GetPlayerDontGetGunSupplyCount() + 1;
    kv->Set(PlayerKVProxy::KVKey::PlayerDontGetGunSupply, std::to_string(count));
    // Renewed together with the count, since the getter judges the count by this time.
    kv->Set(PlayerKVProxy::KVKey::PlayerDontGetGunSupplyTime, engine::DoubleToString(DateTimeUtil::GetTimeNow()));
}

bool PlayerSupplyProxy::IsCanShowSuperGunSupply() const
{
    return !mIsTriggerSuperGunSupply && GetPlayerDontGetGunSupplyCount() >= AppConst::SupplySuperGunCondition;
}

void PlayerSupplyProxy::SetTriggerSuperGunSupply()
{
    // Set in memory first, so the unlock holds for this session even without a key-value store;
    // Init reads the stored "1" back.
    mIsTriggerSuperGunSupply = true;
    if (PlayerKVProxy* kv = PlayerKVProxy::Current()) kv->Set(PlayerKVProxy::KVKey::IsTriggerSuperGunSupply, "1");
}

// ---- boosts ----

double PlayerSupplyProxy::RemainingSecond() const
{
    return mData ? mData->SupplyOutputSecond : 0.0;
}

double PlayerSupplyProxy::AutoMixRemainSecond() const
{
    return mData ? mData->SupplyAutoMixSecond : 0.0;
}

bool PlayerSupplyProxy::IsInSupplyOutput(double offset) const
{
    return RemainingSecond() > offset;
}

bool PlayerSupplyProxy::IsInAutoMixTime() const
{
    // Remaining seconds alone are not enough: until the initial guide is finished the boost counts
    // as inactive, and RandomSupplyType may still offer it.
    return AutoMixRemainSecond() > 0.0 && GuideFinished();
}

void PlayerSupplyProxy::SupplyOutput()
{
    if (!mData) return;
    const double before = mData->SupplyOutputSecond;
    // Purchases stack without a cap. With seconds left the stock simply grows, and no second begin
    // event is raised.
    mData->SupplyOutputSecond += static_cast<double>(AppConst::SupplyOutputDuration);
    if (before == 0.0) Raise(EventName::EVENT_SUPPLY_OUTPUT_BEGIN, {engine::Value(mData->SupplyOutputSecond)});
    ServerDB::SendSupply();
}

void PlayerSupplyProxy::SupplyAutoMix()
{
    if (!mData) return;
    const double before = mData->SupplyAutoMixSecond;
    mData->SupplyAutoMixSecond += static_cast<double>(AppConst::SupplyAutoMixDuration);
    // The exact comparison works because OnAutoMixTick stores exactly 0.0 when the time runs out.
    if (before == 0.0) Raise(EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN, {engine::Value(mData->SupplyAutoMixSecond)});
    ServerDB::SendSupplyAutoMix();
}

void PlayerSupplyProxy::SupplyGunPart()
{
    // Copied because the member is redrawn at the end of this method, while the grant and the
    // pop-up must name the same attachment.
    const uint32_t id = mMountingsSupplyId;
    // Granted before the pop-up shows, so closing it by any path keeps the attachment.
    LogicUtil::AddMountings({id});
    HallHooks::ShowCommonReward(std::to_string(id), engine::Decimal(1), [] { HallHooks::CheckMountingsGuide(); });
    mMountingsSupplyId = LogicUtil::GetLevelAndSupplyMountings();
}

void PlayerSupplyProxy::OnOutputTick()
{
    // An empty stock ends the tick here, so the end event is raised once per boost and not every
    // second.
    if (!mData || mData->SupplyOutputSecond == 0.0) return;
    mData->SupplyOutputSecond -= 1.0;
    if (mData->SupplyOutputSecond <= 0.0) {
        // Clamped before the upload and the events, so the final time event reports 0 and never a
        // negative rest.
        mData->SupplyOutputSecond = 0.0;
        ServerDB::SendSupply();
        Raise(EventName::EVENT_SUPPLY_OUTPUT_END);
    }
    Raise(EventName::EVENT_SUPPLY_OUTPUT_TIME, {engine::Value(mData->SupplyOutputSecond)});
}

void PlayerSupplyProxy::OnAutoMixTick()
{
    if (!mData || mData->SupplyAutoMixSecond == 0.0) return;
    if (GuideRunning()) return;  // auto-merge time does not run out while a guide step is shown
    mData->SupplyAutoMixSecond -= 1.0;
    if (mData->SupplyAutoMixSecond <= 0.0) {
        mData->SupplyAutoMixSecond = 0.0;
        ServerDB::SendSupplyAutoMix();
        Raise(EventName::EVENT_SUPPLY_AUTO_MIX_END);
    }
    Raise(EventName::EVENT_SUPPLY_AUTO_MIX_TIME, {engine::Value(mData->SupplyAutoMixSecond)});
}

// ---- guns ----

void PlayerSupplyProxy::DropGuns(int32_t count, BagGunBoxType type)
{
    // Without the mix proxy there is neither a bag nor a waiting list, so nothing is dropped.
    PlayerMixProxy* mix = Mix();
    if (!mix) return;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t level = RandomKongTouGunId();
        // Asked again for each gun, as earlier ones may have filled the bag. If each push takes
        // one place, five guns and two free places put two in the bag and three in the waiting
        // list.
        if (mix->GetEmptyBagPos() == -1) {
            PushSupplyGunCache(level, type);
        } else {
            mix->PushGunBySupply(level, type);
        }
    }
}

void PlayerSupplyProxy::SupplyKongTouGun(bool isSuper)
{
    // A super supply differs only in the number of guns; the level draw and the box type are the
    // same.
    DropGuns(isSuper ? AppConst::SupplySuperGunCnt : AppConst::SupplyChestCnt, BagGunBoxType::KongTou);
}

uint32_t PlayerSupplyProxy::RandomKongTouGunId() const
{
    PlayerMixProxy* mix = Mix();
    const uint32_t best = mix ? mix->MyGunMaxLevel() : 1;
    const float draw = engine::RandomSource::Game().Value();
    // A draw below 0.8 adds 1, the rest add 2: best 18 gives 11 or 12.
    return GunLevelFromBest(best, draw < 0.8f ? 1.0f : 2.0f);
}

uint32_t PlayerSupplyProxy::RandomRandomGunId() const
{
    PlayerMixProxy* mix = Mix();
    const uint32_t best = mix ? mix->MyGunMaxLevel() : 1;
    const float draw = engine::RandomSource::Game().Value();
    // One step lower than the supply guns: best 18 gives 10, or 11 when the draw is 0.9 or more.
    return GunLevelFromBest(best, draw < 0.9f ? 0.0f : 1.0f);
}

void PlayerSupplyProxy::OnRandomTimer()
{
    PlayerMixProxy* mix = Mix();
    // A full bag skips this drop altogether; unlike supply guns, it is not put on the waiting
    // list.
    if (!mix || mix->GetEmptyBagPos() == -1) return;
    mix->PushGunBySupply(RandomRandomGunId(), BagGunBoxType::Random);
}

void PlayerSupplyProxy::PushSupplyGunCache(uint32_t gunId, BagGunBoxType type)
{
    if (PlayerMixProxy* mix = Mix()) mix->PushWaitGun(gunId, type);
}

std::optional<SupplyCacheGun> PlayerSupplyProxy::PopCacheGun()
{
    PlayerMixProxy* mix = Mix();
    SupplyCacheGun gun;
    // An empty result covers both a missing mix proxy and an empty waiting list, so callers cannot
    // tell them apart.
    if (!mix || !mix->PopWaitGun(gun)) return std::nullopt;
    return gun;
}

bool PlayerSupplyProxy::IsHaveCacheGun() const
{
    PlayerMixProxy* mix = Mix();
    return mix && mix->IsHaveWaitGun();
}
