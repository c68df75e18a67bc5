#pragma once

#include <cstdint>
#include <memory>

#include "battle/modes/BattleConfig.h"
#include "data/player/BattleSource.h"
#include "data/player/DataInterface.h"
#include "engine/data/Decimal.h"

class PlayerSimpleData;

/// The record of the running battle: its configuration, what it collected, the revives used, the
/// flags the battle and result windows exchange, and the daily revive counters of the player record.
class PlayerBattleProxy : public DataInterface, public BattleSource {
public:
    /// The proxy of the live player data, or nullptr before it exists or after tear-down.
    static PlayerBattleProxy* Current();

    /// Takes the player record and runs the daily revive reset once.
    void Init() override;
    void Uninit() override;

    /// Stores the configuration of a starting battle and clears the per-battle values.
    void InitBattleData(std::shared_ptr<::BattleConfig> battleConfig);
    /// In battle from now on; stage, revives, time, flags and loot of the last battle cleared.
    void InitParameter();
    /// Loot and score back to 0.
    void InitBattleReward();

    /// A battle is running (from InitBattleData until the result windows send the player home).
    bool IsInBattle() const override { return mIsInBattle; }
    void SetBattleState(bool isInBattle) { mIsInBattle = isInBattle; }
    /// The free-challenge pop-up is open (isWillToChallengeByFree).
    bool IsWillToChallengeByFree() const override { return isWillToChallengeByFree; }
    /// The current configuration's play type is Stage; true while no battle was configured.
    bool IsInStageMode() const override;

    /// Clears both daily revive counters at the first check after local midnight; true when it did.
    bool CheckIsRefreshReviveNum();
    /// Whether the running battle may revive now (daily and per-battle caps; never in gold battles).
    bool CanReviveByGameType();
    /// Counts one revive of this battle and of today (the play type picks the daily counter).
    void AddReviveNum();

    /// Gold paid for a ratio: the stage reward in level battles, the collected gold otherwise.
    engine::Decimal GetGoldReward(uint32_t Ratio) const;
    /// Diamonds paid for a ratio: 2 per ratio in level battles, the collected ones otherwise.
    uint32_t GetDiamondReward(uint32_t Ratio) const;
    /// Gold of winning the stage being played.
    engine::Decimal GetStageSuccessGold() const override;
    /// Gold of a won stage s: (s / 1000)^4 x 1e14 in single precision, kept to 7 significant
    /// digits and rounded half to even; the decimal maximum where it would not fit.
    static engine::Decimal StageSuccessGold(int stage);

    /// Reports the reward of a ratio to the publisher (credits nothing).
    void AddReward(uint32_t Ratio);
    void GoldSendInfo(const engine::Decimal& num, bool isDouble);
    void DiamondSendInfo(const engine::Decimal& num, bool isDouble);
    /// End-of-battle report, always a success.
    void FinishGameSendInfo();
    /// Settlement report on the way back to the hall.
    void QuitGamePlaySendInfo();

    /// The player's stage when the battle started.
    int CurStage() const { return mCurStage; }
    /// The configuration of the current battle; null before the first.
    const std::shared_ptr<::BattleConfig>& BattleConfig() const { return mBattleConfig; }

    /// Diamonds of a won numbered stage.
    static inline uint32_t StageRewardDiamond = 2;

    engine::Decimal BattleGold;
    uint32_t BattleDiamond = 0;
    uint32_t BattleScore = 0;
    int BattleTime = 0;
    bool isFinalLevelStage = false;
    bool isGetTreasureChestInGame = false;
    bool isGetDoubleReward = false;
    /// The free-challenge pop-up is open; spans battles.
    bool isWillToChallengeByFree = false;
    /// The last numbered stage was lost; spans battles.
    bool isPrevGameLevelFail = false;
    uint32_t MultipleRewardRatio = 0;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
    bool mIsInBattle = false;
    int mCurReviveNum = 0;
    int mCurStage = 0;
    std::shared_ptr<::BattleConfig> mBattleConfig;
};
