#pragma once

#include "engine/data/Decimal.h"

#include <memory>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the battle record and revive counters; holds the record while the container runs. Its rules arrive
/// with the feature that owns them.
class PlayerBattleProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Play type of the current battle configuration: Stage 1, Challenge 2.
    int CurrentGamePlayType = 1;
    /// True when the current battle is a stage battle.
    bool IsInStageMode() const { return CurrentGamePlayType == 1; }

    /// A battle is running.
    bool IsInBattle() const { return mIsInBattle; }
    /// Sets the battle state (the result windows clear it on the way back to the hall).
    void SetBattleState(bool isInBattle) { mIsInBattle = isInBattle; }
    /// The player's stage when the battle started (the record's stage until one starts).
    int CurStage() const { return mCurStage; }
    void SetCurStage(int stage) { mCurStage = stage; }
    /// Gold of a won stage at CurStage.
    engine::Decimal GetStageSuccessGold() const;
    /// Gold of a won stage s: (s / 1000)^4 x 1e14 in single precision, kept to 7 significant
    /// digits and rounded half to even; the decimal maximum where it would not fit.
    static engine::Decimal StageSuccessGold(int stage);

    /// The free-challenge pop-up is open; spans battles.
    bool isWillToChallengeByFree = false;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
    bool mIsInBattle = false;
    int mCurStage = 0;
};
