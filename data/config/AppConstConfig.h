#pragma once

#include <cstdint>
#include <vector>

#include "data/config/MulitipleWidgetItem.h"
#include "data/config/SupplyRandomProbabilityItem.h"
#include "data/config/TreasureChestRandomProbabilityItem.h"
#include "engine/core/Behaviour.h"

/// Scene component holding the tuned constants; copies them into AppConst when it is created.
class AppConstConfig : public engine::Behaviour {
public:
    float SupplyDuration = 30.0f;
    float SupplyIntervalMax = 300.0f;
    float SupplyIntervalMin = 300.0f;
    int32_t SupplyChestCnt = 4;
    uint64_t SupplyOutputValue = 5;
    int32_t SupplyOutputDuration = 60;
    int32_t SupplyAutoMixDuration = 300;
    int32_t SupplyRandomInterval = 25;
    int32_t SupplyEachStage = 5;
    int32_t SupplyStageFreeCnt = 4;
    int32_t SupplyBoxDuration = 3;
    float SupplyAutoMixInterval = 1.5f;
    std::vector<int32_t> FreeGunRange = {5, 3};
    int32_t FreeGunLoopInterval = 300;
    int32_t FreeUpGunLoopInterval = 600;
    std::vector<SupplyRandomProbabilityItem> SupplyRandomProbaility;
    int32_t SupplySuperGunCnt = 6;
    int32_t SupplySuperGunCondition = 5;
    std::vector<TreasureChestRandomProbabilityItem> TreasureChestProbaility;
    std::vector<MulitipleWidgetItem> MulitipleRewardProbaility;
    int32_t TriggerForceWatchVideoCnt = 3;
    int32_t ForceWatchVideoStartLevel = 3;
    int32_t EachDayForceWatchVideoMax = 3;
    int32_t PendantBoxRefreshInverval = 240;
    int32_t PendantBoxOneDayMax = 360;

    /// Writes every field above into the AppConst constant of the same name.
    void Apply() const;
    /// Applies the values at creation.
    void Awake() override;
};
