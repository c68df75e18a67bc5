#pragma once

#include <cstdint>

#include "data/player/DailyFreeCountProxy.h"

/// Counts the free entries into the challenge mode per day.
class PlayerChallengeProxy : public DailyFreeCountProxy {
public:
    /// The lifetime score counter of the task book.
    uint64_t TotalScore() const;
    /// The challenge mode opens at stage ChallengeUnlockStage.
    bool IsUnlockChallenge() const;

protected:
    uint32_t& CountField(PlayerSimpleData& data) const override;
    engine::DateTime& TimeField(PlayerSimpleData& data) const override;
    uint32_t DailyLimit() const override;
};
