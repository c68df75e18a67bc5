#pragma once

#include <cstdint>
#include <memory>

#include "data/player/DataInterface.h"
#include "engine/data/DateTime.h"

class PlayerSimpleData;
class Timer;

/// A use counted per calendar day in the player record: the count starts anew when the moment
/// of the last use is not today, and a real-time timer one second after each local midnight
/// raises EVENT_ZERO_REFRESH and clears the count of the day that ended.
class DailyFreeCountProxy : public DataInterface {
public:
    /// Takes the record, clears a count of an earlier day, arms the midnight timer.
    void Init() override;
    /// Cancels the midnight timer and drops the record.
    void Uninit() override;

    /// The count as stored (no day check).
    uint32_t AlreadUseTime() const;
    /// Whether the last use lies on today's date; when not, the count is set to 0 first.
    bool CheckIsSameDay();
    /// Day check, then count below the daily limit.
    bool IsCanUseFreeCnt();
    /// Counts one use now.
    void UseFreeCnt();
    /// Arms the one-shot real-time timer to the next local midnight + 1 s.
    void BeginZeroRefresh();
    /// Midnight: clear the ended day's counts (this one and the other daily counts), re-arm,
    /// then raise EVENT_ZERO_REFRESH.
    void OnZeroRefresh();

    ~DailyFreeCountProxy() override;

protected:
    /// The record's count field.
    virtual uint32_t& CountField(PlayerSimpleData& data) const = 0;
    /// The record's moment field.
    virtual engine::DateTime& TimeField(PlayerSimpleData& data) const = 0;
    /// Free uses per day.
    virtual uint32_t DailyLimit() const = 0;

    std::shared_ptr<PlayerSimpleData> mData;
    std::shared_ptr<Timer> mZeroRefreshTimer;
};
