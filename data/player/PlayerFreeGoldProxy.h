#pragma once

#include <cstdint>

#include "data/player/DailyFreeCountProxy.h"

/// Counts the free-gold uses per day.
class PlayerFreeGoldProxy : public DailyFreeCountProxy {
public:
    /// Count below the daily limit as stored (no day check).
    bool IsHaveFreeGold() const;

protected:
    uint32_t& CountField(PlayerSimpleData& data) const override;
    engine::DateTime& TimeField(PlayerSimpleData& data) const override;
    uint32_t DailyLimit() const override;
};
