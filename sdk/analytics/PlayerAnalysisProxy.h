#pragma once

#include "data/config/KongTouSupplyType.h"
#include "data/player/DataInterface.h"
#include "data/player/OrderedDictionary.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"
#include "sdk/VideoTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PlayerSimpleData;
class Timer;

/// The analytics logs sent to the game server: each is one SYSLOG request holding the base record
/// and the fields of its type. Merges, gun purchases and gold production are summed in caches
/// (kept in the key-value store) and flushed as three logs every 300 s of game time.
class PlayerAnalysisProxy : public DataInterface {
public:
    /// Seconds between flushes.
    static constexpr int AnalysisDuration = 300;
    /// The experience item of the daily-login log.
    static constexpr int kExpItemId = 900001;

    /// The proxy of the player-data container, nullptr when it is not this layer's.
    static std::shared_ptr<PlayerAnalysisProxy> Get();

    void Init() override;
    void Uninit() override;

    /// The common base record of a log of type logType.
    static nlohmann::ordered_json CreateBaseData(const std::string& logType);
    /// "id:count|" per position whose id is not 0 (counts in the screen's abbreviated form).
    static std::string AssembleItemList(const std::vector<int>& ids, const std::vector<engine::Decimal>& counts);
    /// Sends a log (fire and forget).
    static void Send(const nlohmann::ordered_json& data);

    /// The daily-login log, once per calendar day.
    void CheckFirstLogin();
    /// The flush check: flushes the caches when 300 s have passed since the last flush.
    void OnTick();

    static void AnalysisInstall();
    static void AnalysisLogin();
    void AnalysisTutorialStep(int guideType, int step);
    void AnalysisLevelUp(int level, bool isDouble, const std::vector<int>& ids, const std::vector<engine::Decimal>& counts);
    void AnalysisSign(int day, bool isDouble, int itemId, const engine::Decimal& count);
    void AnalysisLuckyDraw(bool isUseGem, const engine::Decimal& gems, int outputId, const engine::Decimal& count);
    void AnalysisShop(const std::vector<int>& ids, const std::vector<engine::Decimal>& counts, bool isPrivilege,
                      const std::vector<int>& costIds, const std::vector<engine::Decimal>& costCounts);
    void AnalysisUnlockGun(const std::vector<int>& ids, const std::vector<engine::Decimal>& counts);
    void AnalysisWatchVideo(EVideoType type);
    void AnalysisShowVideo(EVideoType type);
    void AnalysisAirBorne(bool isUseGem, KongTouSupplyType type);
    void AnalysisSpeedUp(int payItemId, const engine::Decimal& payCount);
    void AnalysisShopFreeGold(const engine::Decimal& gold);
    void AnalysisShopFreeUpGun();
    void AnalysisShopFreeGun();
    void AnalysisBattleStart(int stage);
    void AnalysisBattleRevive(int stage);
    void AnalysisBattleSettle(int stage, bool isWin, bool isDouble, int spendTime, const std::vector<int>& ids,
                              const std::vector<engine::Decimal>& counts);
    void AnalysisBattleExit(int stage);
    void AnalysisChallengeStart();
    void AnalysisChallengeRevive();
    void AnalysisChallengeSettle(bool isWin, bool isDouble, int score, const std::vector<int>& ids,
                                 const std::vector<engine::Decimal>& counts);
    void AnalysisOfflineReward(const engine::Decimal& gold);
    void AnalysisOfflineRewardDouble(const engine::Decimal& gold);
    void AnalysisTimeProp(const engine::Decimal& output, const engine::Decimal& input);
    void AnalysisTask(int taskId, const engine::Decimal& output);
    void AnalysisAchievement(int taskId, const engine::Decimal& output);
    void AnalysisForceWatchOnce();
    void AnalysisEnterMountingsView();

    const OrderedDictionary<uint32_t, uint32_t>& BuyGunCache() const { return mBuyGunCacheDic; }

private:
    void OnPrevEnterHall(const engine::Args& args);
    void OnMixGun(const engine::Args& args);
    void OnBuyGun(const engine::Args& args);
    void OnRoleOutput(const engine::Args& args);
    void SaveCaches();

    std::shared_ptr<Timer> mTimer;
    std::shared_ptr<Timer> mFennickTimer;
    std::shared_ptr<PlayerSimpleData> mData;
    double mPrevTime = 0.0;
    OrderedDictionary<uint32_t, uint32_t> mMixCacheDic;
    OrderedDictionary<uint32_t, uint32_t> mBuyGunCacheDic;
    OrderedDictionary<uint32_t, engine::Decimal> mBuyGunCostDic;
    engine::Decimal mGoldOutput;
    bool mRegistered = false;
};
