#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/player/DataInterface.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;

/// The wallet and the player's progress: gold, diamonds, experience and level, stage, and the
/// gold-mode roll. Every change is written into the record at once and announced by an event.
/// Amounts granted "held back" are in the balance at once but shown only after ShowFollowUp*.
class PlayerBaseProxy : public DataInterface {
public:
    /// Plays a UI sound by resource path; set by the audio layer (none: silent).
    static inline std::function<void(const std::string&)> SoundPlayer;
    /// Reports coins granted by a level-up (is gold, amount, balance after); set by analytics.
    static inline std::function<void(bool isGold, double amount, double balance)> LevelUpCoinReporter;

    void Init() override;
    void Uninit() override;

    engine::Decimal Gold() const;
    engine::Decimal RealGold() const { return mGold; }
    engine::Decimal TotalGold() const { return mTotalGold; }
    engine::Decimal GoldTemp() const { return mGoldTemp; }
    uint64_t Diamond() const;
    uint64_t RealDiamond() const;
    uint64_t DiamondTemp() const { return mDiamondTemp; }
    engine::Decimal Exp() const { return mCharExp; }
    uint32_t Level() const;
    engine::Decimal LevelUpNeedExp() const { return mLevelUpNeed; }
    engine::Decimal CurrentLevelExp() const { return mCurrentLevelExp; }
    bool IsAchieveMaxLevel() const { return mIsAchieveMaxLevel; }
    uint32_t Stage() const;
    /// True when the next stage is a gold-mode stage.
    bool IsGoldModeLevel() const { return IsCurrentLevelIsGoldMode(); }

    /// Real balance (held-back gold included) covers the cost.
    bool CanCostGold(const engine::Decimal& cost) const { return mGold >= cost; }
    bool CanCostDiamond(uint64_t cost) const;

    /// Adds the floored amount to balance and lifetime total, saturating at the decimal maximum.
    void AddGold(const engine::Decimal& amount, bool isFollowUp);
    /// Takes the floored cost; the balance stops at 0.
    void CostGold(const engine::Decimal& cost);
    void AddDiamond(uint64_t amount, bool isFollowUp);
    /// Takes the cost; the balance stops at 0 (callers test CanCostDiamond first).
    void CostDiamond(uint64_t cost);
    void ShowFollowUpGold();
    void ShowFollowUpDiamond();
    void ShowFollowUp();

    /// Adds experience and grants the rows of every level crossed, then one level-up event.
    void AddExp(const engine::Decimal& amount);
    void AddStage();
    /// After a won battle: decides whether the next stage is a gold-mode stage.
    void RandomNextLevelIsGoldMode();

    void ComputeLevelUpNeed();
    void ComputeCurrentLevelExp();
    void FillBetweenLevelReward(uint32_t newLevel, uint32_t prevLevel);
    bool IsCurrentLevelIsGoldMode() const;
    void SetCurrentLevelIsGoldMode(bool isGoldMode);
    int GetGoldModeProbabilityCount() const;
    void SetGoldModeProbabilityCount(int count);

private:
    void WriteGold();
    void WriteTotalGold();
    void WriteCharExp();
    void PlaySound(const std::string& path) const;

    std::shared_ptr<PlayerSimpleData> mData;
    engine::Decimal mLevelUpNeed;
    engine::Decimal mCurrentLevelExp;
    bool mIsAchieveMaxLevel = false;
    engine::Decimal mGold;
    engine::Decimal mTotalGold;
    engine::Decimal mGoldTemp;
    engine::Decimal mCharExp;
    uint64_t mDiamondTemp = 0;
};
