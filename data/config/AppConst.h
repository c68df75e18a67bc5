#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/config/MulitipleWidgetItem.h"
#include "data/config/SupplyRandomProbabilityItem.h"
#include "data/config/TreasureChestRandomProbabilityItem.h"

/// Balance constants. Some are overwritten by the scene's AppConstConfig and by the remote switches,
/// so they are variables. Durations are seconds.
class AppConst {
public:
    static inline int32_t DesignWidth = 640;
    static inline int32_t DesignHeight = 1200;
    static inline std::string FilterWordPath = "FilterWordsCN";

    static inline float SupplyDuration = 30.0f;
    static inline float SupplyIntervalMax = 300.0f;
    static inline float SupplyIntervalMin = 300.0f;
    static inline int32_t SupplyChestCnt = 4;
    static inline int32_t SupplySuperGunCnt = 6;
    static inline int32_t SupplySuperGunCondition = 5;
    static inline int32_t SupplyDiamondCost = 20;
    static inline uint64_t SupplyOutputValue = 5;
    static inline int32_t SupplyOutputDuration = 60;
    static inline int32_t SupplyAutoMixDuration = 300;
    static inline int32_t SupplyRandomInterval = 25;
    static inline int32_t SupplyEachStage = 5;
    static inline int32_t SupplyStageFreeCnt = 4;
    static inline int32_t SupplyBoxDuration = 3;
    /// Only set by AppConstConfig.
    static inline std::vector<SupplyRandomProbabilityItem> SupplyRandomProbaility;
    static inline float SupplyAutoMixInterval = 1.5f;

    static inline std::string GunBoxKongTouIcon = "image/chest1";
    static inline std::string GunBoxRandomIcon = "image/chest3";
    static inline std::string GunBoxShopIcon = "image/chest2";
    static inline std::string SupplyGunIcon = "image/chest1";
    static inline std::string SupplyOutputIcon = "image/golddui";
    static inline std::string SupplyAutoMix = "image/automix";
    static inline std::string SupplyGunPartIcon = "image/gunpart";

    /// A free gun lies in [best level - [0], best level - [1]).
    static inline std::vector<int32_t> FreeGunRange = {5, 3};
    static inline int32_t FreeGunLoopInterval = 300;
    static inline int32_t FreeUpGunStartLevel = 5;
    static inline int32_t FreeUpGunLoopInterval = 600;

    static inline uint64_t BuySpeedUpTime = 150;
    static inline uint64_t BuySpeedUpCost = 20;
    static inline uint64_t SpeedUpMaxTime = 1500;
    static inline float SpeedUpRatio = 2.0f;

    static inline int32_t MaxBagCnt = 12;
    static inline int32_t InitBagCnt = 4;
    static inline std::string GoldIcon = "icon/gold";
    static inline std::string DiamondIcon = "icon/diamond";

    static inline uint32_t AutoMixId = 100010;
    static inline uint32_t GoldId = 100001;
    static inline uint32_t DiamondId = 100002;
    static inline int32_t SpeedUpId = 100006;
    static inline uint32_t GunPosId = 100007;
    static inline uint32_t MulitOutputId = 100008;
    static inline uint32_t SupplyGunId = 100009;
    static inline uint32_t SupplySuperGunId = 100011;

    static inline int32_t ThreeOfflineCost = 5;
    static inline uint64_t OfflineTime = 300;
    static inline uint64_t OfflinePauseTime = 60;
    static inline uint64_t MaxOfflineTime = 7200;
    static inline uint64_t BagOutputNormalInterval = 5;

    // Full-bar values of the gun stats.
    static inline float ShangHaiMax = 1000.0f;
    static inline float SheSuMax = 1000.0f;
    static inline float RongLiangMax = 100.0f;
    static inline float HuanDanShiJiangMax = 3.5f;
    static inline float JingZhunDuMax = 5.0f;

    static inline int32_t ShopBuyGunUpperLimit = 2;
    static inline int32_t ReviveStageNum = 20;
    static inline int32_t ReviveStageEachNum = ReviveStageNum;
    static inline int32_t ReviveChallengeNum = 20;
    static inline int32_t ReviveChallengeEachNum = 2;
    static inline int32_t ChallengeUnlockStage = 10;
    static inline int32_t ChallengeUseFreeCnt = 1;
    static inline int32_t FreeGoldTotalFreeCnt = 20;
    static inline int32_t CanMixTipInterval = 10;
    static inline int32_t CanMixTipDuration = 5;
    static inline bool IsOpenPopAds = false;

    /// Only set by AppConstConfig.
    static inline std::vector<TreasureChestRandomProbabilityItem> TreasureChestProbaility;
    /// Only set by AppConstConfig.
    static inline std::vector<MulitipleWidgetItem> MulitipleRewardProbaility;

    static inline int32_t TriggerForceWatchVideoCnt = 3;
    static inline int32_t ForceWatchVideoStartLevel = 3;
    static inline int32_t EachDayForceWatchVideoMax = 3;
    static inline int32_t PendantBoxRefreshInverval = 240;
    static inline int32_t PendantBoxOneDayMax = 360;
};
