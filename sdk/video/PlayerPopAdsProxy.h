#pragma once

#include "data/player/DataInterface.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerLocalData;
class Timer;

/// Rewarded videos that open by themselves after repeated actions: every 2nd stage won without the
/// multiplied reward, every 15th merge, every 2nd declined free upgrade, every 3rd task reward; at
/// most 10 a day; behind the switch AppConst::IsOpenPopAds. Counts live in the device record.
class PlayerPopAdsProxy : public DataInterface, public PopAdsCountSource {
public:
    /// Pop-up videos allowed per day.
    static constexpr uint32_t DailyMaxPopNum = 10;
    /// The gold price of a gun level without privilege; waits for the gun purchase rules.
    /// waiting seam: GunBuyCostOnlyGold
    static inline std::function<std::optional<engine::Decimal>(uint32_t gunId, bool isPrivilege)> GunBuyCostOnlyGold;

    /// The proxy of the player-data container, nullptr when it is not this layer's.
    static std::shared_ptr<PlayerPopAdsProxy> Get();

    void Init() override;
    void Uninit() override;

    /// The four counts as decimal texts.
    std::vector<std::string> GetRelevancySystemCountListData() const;
    bool GetCountTexts(std::vector<std::string>& out) const override;

    const std::vector<uint32_t>& Counts() const { return mRelevancySystemCountList; }
    /// The reward of a watched pop-up video: the plain gold price of the best gun buyable with gold.
    void GetAdsReward();

private:
    bool isCheckPopAds() const;
    void Reset();
    void Save();
    void PopAdsByType(int slot);
    void DoPopAds();
    void OnStageSuccess(const engine::Args& args);
    void OnMixGun(const engine::Args& args);
    void OnGiveUpUpgrade(const engine::Args& args);
    void OnTaskReward(const engine::Args& args);
    void CountAndPop(int slot);

    std::vector<uint32_t> mRelevancySystemCountList = {0, 0, 0, 0};
    std::shared_ptr<PlayerLocalData> mData;
    std::vector<uint32_t> mPopNumList = {2, 15, 2, 3};
    std::shared_ptr<Timer> mZeroRefreshTimer;
    bool mRegistered = false;
};
