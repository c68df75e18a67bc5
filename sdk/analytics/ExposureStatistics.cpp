/*
 * Reports a video offer as shown when its view is enabled, unless the kind is reported by its
 * window or the offer does not apply. Every report goes through one function, which does nothing
 * when there is no analysis proxy.
 */
#include "sdk/analytics/ExposureStatistics.h"

#include "data/player/BattleSource.h"
#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

bool IsInStageMode()
{
    const BattleSource* battle = BattleSource::Current();
    // No current battle counts as stage mode.
    return !battle || battle->IsInStageMode();
}

}  // namespace

void ExposureStatistics::OnEnable()
{
    switch (ExposureType) {
    case EVideoType::SignVideo:
    case EVideoType::FreeGun:
    case EVideoType::Supply:
    case EVideoType::ExchangeGold:
    case EVideoType::StageReward:
    case EVideoType::ChallengeReward: return;  // their windows report once the offer is really shown
    default: break;
    }
    // Both revive offers start as ReviveVideo; outside stage mode the kind is changed before
    // reporting.
    if (ExposureType == EVideoType::ReviveVideo && !IsInStageMode()) {
        ExposureType = EVideoType::ChallengeReviveVideo;
    }
    if (ExposureType == EVideoType::LuckyVideo) {
        const auto& record = ClientDataManager::Instance().SimpleData;
        // Without a player record, or with LuckDraw at 0, nothing is reported.
        if (!record || record->LuckDraw == 0) return;
    }
    SendExposureAfterUIShow();
}

void ExposureStatistics::SendExposureAfterUIShow()
{
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisShowVideo(ExposureType);
}

// OnEnable skips both reward kinds, so a window calls this once the reward is visible.
void ExposureStatistics::SendRewardExposureAfterUIShow()
{
    ExposureType = IsInStageMode() ? EVideoType::StageReward : EVideoType::ChallengeReward;
    SendExposureAfterUIShow();
}
