#pragma once

#include "engine/core/Behaviour.h"
#include "sdk/VideoTypes.h"

/// Sits on a rewarded-video offer's view and reports that the offer was shown (the ShowVideo
/// log); offers whose window reports them once really shown are left to that window.
class ExposureStatistics : public engine::Behaviour {
public:
    EVideoType ExposureType = EVideoType::SignVideo;

    void OnEnable() override;
    /// Reports the offer now.
    void SendExposureAfterUIShow();
    /// The kind becomes StageReward in a stage battle, else ChallengeReward; then reports.
    void SendRewardExposureAfterUIShow();
};
