#pragma once

#include "engine/data/Decimal.h"

/// What the economy and the analytics ask of the battle record, which lives with the battle:
/// whether a battle runs or is about to, the play type it was entered by and the gold of its
/// stage. Reached with BattleSource::Current().
class BattleSource {
public:
    virtual ~BattleSource() = default;
    /// A battle is running (from its configuration until the result windows send the player home).
    virtual bool IsInBattle() const = 0;
    /// The free-challenge pop-up is open; spans battles.
    virtual bool IsWillToChallengeByFree() const = 0;
    /// The current configuration's play type is Stage; true while no battle was configured.
    virtual bool IsInStageMode() const = 0;
    /// Gold of winning the stage being played.
    virtual engine::Decimal GetStageSuccessGold() const = 0;

    /// The battle record of the running container, or null (none registered or not created).
    static BattleSource* Current();
};
