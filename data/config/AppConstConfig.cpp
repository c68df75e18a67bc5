/*
 * Publishes the values held by a scene component to the shared AppConst variables. Awake triggers
 * one copy of every field, and nothing flows back. Later edits to a component's fields therefore
 * show only after another Apply, and if several components awake, the last one wins.
 */
#include "data/config/AppConstConfig.h"

#include "data/config/AppConst.h"

void AppConstConfig::Awake()
{
    // The fields are published as they stand now, so scene values must be in place before Awake
    // runs.
    Apply();
}

void AppConstConfig::Apply() const
{
    AppConst::SupplyDuration = SupplyDuration;
    AppConst::SupplyIntervalMax = SupplyIntervalMax;
    AppConst::SupplyIntervalMin = SupplyIntervalMin;
    AppConst::SupplyChestCnt = SupplyChestCnt;
    AppConst::SupplyOutputValue = SupplyOutputValue;
    AppConst::SupplyOutputDuration = SupplyOutputDuration;
    AppConst::SupplyAutoMixDuration = SupplyAutoMixDuration;
    AppConst::SupplyRandomInterval = SupplyRandomInterval;
    AppConst::SupplyEachStage = SupplyEachStage;
    AppConst::SupplyStageFreeCnt = SupplyStageFreeCnt;
    AppConst::SupplyBoxDuration = SupplyBoxDuration;
    AppConst::SupplyAutoMixInterval = SupplyAutoMixInterval;
    AppConst::FreeGunRange = FreeGunRange;
    AppConst::FreeGunLoopInterval = FreeGunLoopInterval;
    AppConst::FreeUpGunLoopInterval = FreeUpGunLoopInterval;
    // Lists are replaced whole, not merged: an empty list in the component empties the shared one.
    AppConst::SupplyRandomProbaility = SupplyRandomProbaility;
    AppConst::SupplySuperGunCnt = SupplySuperGunCnt;
    AppConst::SupplySuperGunCondition = SupplySuperGunCondition;
    AppConst::TreasureChestProbaility = TreasureChestProbaility;
    AppConst::MulitipleRewardProbaility = MulitipleRewardProbaility;
    AppConst::TriggerForceWatchVideoCnt = TriggerForceWatchVideoCnt;
    AppConst::ForceWatchVideoStartLevel = ForceWatchVideoStartLevel;
    AppConst::EachDayForceWatchVideoMax = EachDayForceWatchVideoMax;
    AppConst::PendantBoxRefreshInverval = PendantBoxRefreshInverval;
    AppConst::PendantBoxOneDayMax = PendantBoxOneDayMax;
}
