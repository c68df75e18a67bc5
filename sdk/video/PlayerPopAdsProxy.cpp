/*
 * Counts four kinds of player action and opens a rewarded video when a count reaches a multiple of
 * its step. The event handlers go through CountAndPop, or through the extra rules of OnMixGun, to
 * PopAdsByType, which books the pop, asks the video proxy and saves. Slots 0 to 3 index both the
 * counts and the steps, in the order stage, merge, declined upgrade, task reward, so the two lists
 * must keep the same order. Init restores the day's counts and registers the events, and Uninit
 * takes both back.
 */
#include "sdk/video/PlayerPopAdsProxy.h"

#include "data/config/AppConst.h"
#include "data/player/ClientLocalDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/MixBagSource.h"
#include "data/player/PlayerLocalData.h"
#include "data/player/SupplySource.h"
#include "engine/core/Debug.h"
#include "engine/data/DateTime.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Timer.h"
#include "framework/services/TimerManager.h"
#include "sdk/video/PlayerVideoProxy.h"

#include <cmath>

namespace {

int NowSeconds()
{
    return DateTimeUtil::GetUnixTimestampByDateTime(engine::DateTime::Now());
}

int TodayMidnightSeconds()
{
    return DateTimeUtil::GetUnixTimestampByDateTime(engine::DateTime::Now().Date());
}

}  // namespace

std::shared_ptr<PlayerPopAdsProxy> PlayerPopAdsProxy::Get()
{
    if (!GameDB::HasInstance()) return nullptr;
    return std::dynamic_pointer_cast<PlayerPopAdsProxy>(GameDB::Instance().PlayerPopAdsProxy);
}

// Changes memory only; both callers save afterwards.
void PlayerPopAdsProxy::Reset()
{
    mRelevancySystemCountList = {0, 0, 0, 0};
    if (mData) mData->DailyPopAdsNum = 0;
}

void PlayerPopAdsProxy::Save()
{
    if (mData) ClientLocalDataManager::Instance().SaveClientData();
}

void PlayerPopAdsProxy::Init()
{
    mData = ClientLocalDataManager::Instance().LocalData;
    if (mData) {
        // A stamp from yesterday at 23:50 lies before today's midnight, so the counts start over;
        // a stamp from today at 00:05 lies after it, so the saved counts are read back.
        if (TodayMidnightSeconds() > mData->PopAdsRefreshTime) {
            mData->PopAdsRefreshTime = NowSeconds();
            Reset();
            Save();
        } else {
            mRelevancySystemCountList = {0, 0, 0, 0};
            const std::string text = mData->PopAdsSystemCountList.Value();
            std::vector<std::string> parts = LogicUtil::StringToTaskData(text, true);
            // Bounded by both lists: a record with only 1 and 7 gives 1, 7, 0, 0, and surplus
            // entries are ignored.
            for (size_t i = 0; i < parts.size() && i < mRelevancySystemCountList.size(); ++i) {
                mRelevancySystemCountList[i] = CastUtil::ParseUint(parts[i], 0);
            }
        }
    }
    if (TimerManager* timers = TimerManager::Instance()) {
        // The sign of the difference is dropped, and the extra second puts the reset after
        // midnight rather than on it: 600 s left give a wait of 601 s.
        const double wait = std::fabs(DateTimeUtil::GetTimeFix(DateTimeUtil::GetTomorrowZeroTime())) + 1.0;
        // The callback holds a plain this, so Uninit has to cancel the timer before the proxy goes
        // away.
        mZeroRefreshTimer = timers->Register(
            static_cast<float>(wait),
            [this] {
                Reset();
                if (mData) mData->PopAdsRefreshTime = NowSeconds();
                Save();
            },
            {}, false, true);
    }
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD, EventFunc(this, &PlayerPopAdsProxy::OnStageSuccess));
    bus.Register(EventName::EVENT_MIX_GUN, EventFunc(this, &PlayerPopAdsProxy::OnMixGun));
    bus.Register(EventName::EVENT_GIVEUP_UPGRADE, EventFunc(this, &PlayerPopAdsProxy::OnGiveUpUpgrade));
    bus.Register(EventName::EVENT_GET_TASK_REWARD, EventFunc(this, &PlayerPopAdsProxy::OnTaskReward));
    mRegistered = true;
}

void PlayerPopAdsProxy::Uninit()
{
    mData.reset();
    // The flag makes Uninit harmless before Init or when it is called twice.
    if (mRegistered) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD,
                       EventFunc(this, &PlayerPopAdsProxy::OnStageSuccess));
        bus.Unregister(EventName::EVENT_MIX_GUN, EventFunc(this, &PlayerPopAdsProxy::OnMixGun));
        bus.Unregister(EventName::EVENT_GIVEUP_UPGRADE, EventFunc(this, &PlayerPopAdsProxy::OnGiveUpUpgrade));
        bus.Unregister(EventName::EVENT_GET_TASK_REWARD, EventFunc(this, &PlayerPopAdsProxy::OnTaskReward));
        mRegistered = false;
    }
    if (mZeroRefreshTimer) {
        if (TimerManager* timers = TimerManager::Instance()) timers->CancelTimer(mZeroRefreshTimer);
        mZeroRefreshTimer->Cancel();
        mZeroRefreshTimer.reset();
    }
}

std::vector<std::string> PlayerPopAdsProxy::GetRelevancySystemCountListData() const
{
    std::vector<std::string> out;
    for (uint32_t n : mRelevancySystemCountList) out.push_back(std::to_string(n));
    return out;
}

bool PlayerPopAdsProxy::GetCountTexts(std::vector<std::string>& out) const
{
    out = GetRelevancySystemCountListData();
    return true;
}

bool PlayerPopAdsProxy::isCheckPopAds() const
{
    // Without a data record, as before Init and after Uninit, the answer is false, so handlers do
    // nothing then.
    return AppConst::IsOpenPopAds && mData && mData->DailyPopAdsNum < DailyMaxPopNum;
}

void PlayerPopAdsProxy::CountAndPop(int slot)
{
    // Once the day's limit is reached, actions are no longer counted either, so the counts stand
    // still until the reset.
    if (!isCheckPopAds()) return;
    ++mRelevancySystemCountList[static_cast<size_t>(slot)];
    PopAdsByType(slot);
}

void PlayerPopAdsProxy::OnStageSuccess(const engine::Args&)
{
    CountAndPop(0);
}

void PlayerPopAdsProxy::OnGiveUpUpgrade(const engine::Args&)
{
    CountAndPop(2);
}

void PlayerPopAdsProxy::OnTaskReward(const engine::Args&)
{
    CountAndPop(3);
}

void PlayerPopAdsProxy::OnMixGun(const engine::Args& args)
{
    if (!isCheckPopAds()) return;
    const SupplySource* supply = SupplySource::Current();
    // Merges made during the automatic merge time do not count towards a video.
    if (supply && supply->IsInAutoMixTime()) return;
    // The step here is 15. If the 15th merge opened another pop-up, the count goes back to 14 and
    // no video opens; the next merge makes it 15 again and gets the video.
    uint32_t& count = mRelevancySystemCountList[1];
    ++count;
    // That merge opened another pop-up (a new gun or a level-up): the next merge gets the turn.
    if (engine::ArgBool(args, 1) && count % mPopNumList[1] == 0) --count;
    PopAdsByType(1);
}

void PlayerPopAdsProxy::PopAdsByType(int slot)
{
    const uint32_t count = mRelevancySystemCountList[static_cast<size_t>(slot)];
    // Zero is excluded because 0 % step is 0 and would pop before anything was counted. With step
    // 3, counts 3, 6 and 9 pop.
    if (count != 0 && count % mPopNumList[static_cast<size_t>(slot)] == 0) {
        // Booked when the video is requested, so an unwatched or refused video also uses up one of
        // the day's pops.
        if (mData) ++mData->DailyPopAdsNum;
        DoPopAds();
    }
    // Saved even without a pop, since the count itself has changed.
    Save();
}

void PlayerPopAdsProxy::DoPopAds()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    // A weak pointer, so an answer that comes after the proxy is gone is dropped and does not keep
    // it alive.
    std::weak_ptr<PlayerPopAdsProxy> self = Get();
    video->ShowVideo(
        EVideoType::PopAd,
        [self] {
            if (auto proxy = self.lock()) proxy->GetAdsReward();
        },
        {}, {}, true);
}

void PlayerPopAdsProxy::GetAdsReward()
{
    const MixBagSource* mix = MixBagSource::Current();
    if (!mix) return;
    const uint32_t gun = mix->GetMaxFreeGoldGun();
    std::optional<engine::Decimal> amount;
    // The price comes from a hook set elsewhere. While it is empty the reward is skipped, and the
    // static flag limits the warning to one per run.
    if (GunBuyCostOnlyGold) {
        amount = GunBuyCostOnlyGold(gun, false);
    } else {
        static bool logged = false;
        if (!logged) {
            logged = true;
            engine::Debug::LogWarning("[PlayerPopAdsProxy] the gun price is not wired yet; pop-up video reward skipped");
        }
    }
    // Empty when the hook is unset or itself returned no price; no gold is added in either case.
    if (!amount) return;
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), *amount, true, glm::vec3(0.0f), false);
}
