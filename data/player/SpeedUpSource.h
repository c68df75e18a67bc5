#pragma once

#include <cstdint>

/// What data/ asks of the speed-up proxy, which lives with the gun collection: the item grant of
/// speed-up portions. Reached with SpeedUpSource::Current().
class SpeedUpSource {
public:
    virtual ~SpeedUpSource() = default;
    /// Adds addCnt portions of speed-up (paid with diamonds when isUseGem; a reward when isFromLuck).
    virtual void HandlePushTime(int32_t addCnt, bool isUseGem, bool isFromLuck) = 0;
    /// More than offset seconds of speed-up are left.
    virtual bool IsInSpeedUp(double offset) const = 0;

    /// The speed-up proxy of the running container, or null (none registered or not created).
    static SpeedUpSource* Current();
};
