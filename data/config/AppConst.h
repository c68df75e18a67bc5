/*
 * Holds tuning numbers, icon paths and item ids that other code reads through static members. The
 * constexpr values are fixed when the program is built, while the non-const static inline
 * variables start with a default that can be replaced at run time. AppConstConfig::Apply does that
 * replacing, so code that reads a variable before the component awakes sees the default written
 * here, and a copy taken earlier does not follow the change. The probability lists start empty and
 * have no default rows to fall back on.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/config/MulitipleWidgetItem.h"
#include "data/config/SupplyRandomProbabilityItem.h"
#include "data/config/TreasureChestRandomProbabilityItem.h"

/// Balance constants and item ids. The variables are those the scene's AppConstConfig writes (the
/// two forced-video counts are also written by the remote switches) and the pop-up video switch;
/// the rest are constants. Durations are seconds.
class AppConst {
public:
    static constexpr int32_t DesignWidth = 640;
    static constexpr int32_t DesignHeight = 1200;
    static inline const std::string FilterWordPath = "FilterWordsCN";

    static inline float SupplyDuration = 30.0f;
    // Both bounds have the same default, so the range is the single value 300 until a scene sets
    // them apart.
    static inline float SupplyIntervalMax = 300.0f;
    static inline float SupplyIntervalMin = 300.0f;
    static inline int32_t SupplyChestCnt = 4;
    static inline int32_t SupplySuperGunCnt = 6;
    static inline int32_t SupplySuperGunCondition = 5;
    // Unlike its neighbours this is constexpr and AppConstConfig has no field for it, so a scene
    // cannot change it.
    static constexpr int32_t SupplyDiamondCost = 20;
    static inline uint64_t SupplyOutputValue = 5;
    static inline int32_t SupplyOutputDuration = 60;
    static inline int32_t SupplyAutoMixDuration = 300;
    static inline int32_t SupplyRandomInterval = 25;
    static inline int32_t SupplyEachStage = 5;
    static inline int32_t SupplyStageFreeCnt = 4;
    static inline int32_t SupplyBoxDuration = 3;
    /// Only set by AppConstConfig.
    static inline std::vector<SupplyRandomProbabilityItem> SupplyRandomProbaility;
    // At the defaults, the 300 seconds of SupplyAutoMixDuration span 200 intervals of 1.5 seconds.
    static inline float SupplyAutoMixInterval = 1.5f;

    static inline const std::string GunBoxKongTouIcon = "image/chest1";
    static inline const std::string GunBoxRandomIcon = "image/chest3";
    static inline const std::string GunBoxShopIcon = "image/chest2";
    // Names the same image as GunBoxKongTouIcon but is a separate string, so changing one leaves
    // the other as it was.
    static inline const std::string SupplyGunIcon = "image/chest1";
    static inline const std::string SupplyOutputIcon = "image/golddui";
    static inline const std::string SupplyAutoMix = "image/automix";
    static inline const std::string SupplyGunPartIcon = "image/gunpart";

    /// A free gun lies in [best level - [0], best level - [1]).
    static inline std::vector<int32_t> FreeGunRange = {5, 3};
    static inline int32_t FreeGunLoopInterval = 300;
    static constexpr int32_t FreeUpGunStartLevel = 5;
    static inline int32_t FreeUpGunLoopInterval = 600;

    static constexpr uint64_t BuySpeedUpTime = 150;
    static constexpr uint64_t BuySpeedUpCost = 20;
    // Ten times BuySpeedUpTime: 10 x 150 = 1500. Changing either one alone alters that ratio.
    static constexpr uint64_t SpeedUpMaxTime = 1500;
    static constexpr float SpeedUpRatio = 2.0f;

    static constexpr int32_t MaxBagCnt = 12;
    static constexpr int32_t InitBagCnt = 4;
    static inline const std::string GoldIcon = "icon/gold";
    static inline const std::string DiamondIcon = "icon/diamond";

    // The ids must stay distinct. Those in use here are 100001, 100002 and 100006 to 100011, not
    // listed in numeric order.
    static constexpr uint32_t AutoMixId = 100010;
    static constexpr uint32_t GoldId = 100001;
    static constexpr uint32_t DiamondId = 100002;
    // Signed, while the other ids are unsigned. The value is positive, so converting it to
    // uint32_t for a comparison keeps it unchanged.
    static constexpr int32_t SpeedUpId = 100006;
    static constexpr uint32_t GunPosId = 100007;
    static constexpr uint32_t MulitOutputId = 100008;
    static constexpr uint32_t SupplyGunId = 100009;
    static constexpr uint32_t SupplySuperGunId = 100011;

    static constexpr int32_t ThreeOfflineCost = 5;
    static constexpr uint64_t OfflineTime = 300;
    static constexpr uint64_t OfflinePauseTime = 60;
    static constexpr uint64_t MaxOfflineTime = 7200;
    static constexpr uint64_t BagOutputNormalInterval = 5;

    // Full-bar values of the gun stats.
    static constexpr float ShangHaiMax = 1000.0f;
    static constexpr float SheSuMax = 1000.0f;
    static constexpr float RongLiangMax = 100.0f;
    static constexpr float HuanDanShiJiangMax = 3.5f;
    static constexpr float JingZhunDuMax = 5.0f;

    static constexpr int32_t ShopBuyGunUpperLimit = 2;
    static constexpr int32_t ReviveStageNum = 20;
    // Tied to the line above, so changing ReviveStageNum changes both. The challenge pair below
    // holds two independent numbers, 20 and 2.
    static constexpr int32_t ReviveStageEachNum = ReviveStageNum;
    static constexpr int32_t ReviveChallengeNum = 20;
    static constexpr int32_t ReviveChallengeEachNum = 2;
    static constexpr int32_t ChallengeUnlockStage = 10;
    static constexpr int32_t ChallengeUseFreeCnt = 1;
    static constexpr int32_t FreeGoldTotalFreeCnt = 20;
    static constexpr int32_t CanMixTipInterval = 10;
    static constexpr int32_t CanMixTipDuration = 5;
    /// Pop-up videos: off in the game and changed by no setting; a variable so the feature can be
    /// switched on.
    static inline bool IsOpenPopAds = false;

    /// Only set by AppConstConfig.
    static inline std::vector<TreasureChestRandomProbabilityItem> TreasureChestProbaility;
    /// Only set by AppConstConfig.
    static inline std::vector<MulitipleWidgetItem> MulitipleRewardProbaility;

    static inline int32_t TriggerForceWatchVideoCnt = 3;
    static inline int32_t ForceWatchVideoStartLevel = 3;
    static inline int32_t EachDayForceWatchVideoMax = 3;
    static inline int32_t PendantBoxRefreshInverval = 240;
    // At the defaults, 360 refreshes of 240 seconds make 86400 seconds, exactly one day.
    // Shortening the interval alone would let the cap be reached before a day is over.
    static inline int32_t PendantBoxOneDayMax = 360;
};
