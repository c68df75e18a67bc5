#pragma once

#include <cstdint>
#include <memory>

#include "data/player/DataInterface.h"
#include "data/player/SpeedUpSource.h"

class PlayerSimpleData;
class Timer;

/// The speed-up stock: seconds during which every slot produces twice as often, bought or won in
/// portions of BuySpeedUpTime up to SpeedUpMaxTime, counted down once a second of game time.
class PlayerSpeedUpProxy : public DataInterface, public SpeedUpSource {
public:
    PlayerSpeedUpProxy() = default;
    ~PlayerSpeedUpProxy() override;
    PlayerSpeedUpProxy(const PlayerSpeedUpProxy&) = delete;
    PlayerSpeedUpProxy& operator=(const PlayerSpeedUpProxy&) = delete;

    /// Takes the record and starts the one-second countdown loop.
    void Init() override;
    /// Cancels the loop and drops the record.
    void Uninit() override;

    /// Seconds of speed-up left.
    double RemainingSecond() const;
    /// More than offset seconds of speed-up are left.
    bool IsInSpeedUp(double offset) const override;
    /// Seconds by which adding addCnt portions would pass the cap; 0 when they fit.
    double PushWillOverflow(int32_t addCnt) const;
    /// Adds addCnt portions, capped; uploads and raises the begin event when none was left, and
    /// always raises the time event with the new stock.
    void HandlePushTime(int32_t addCnt, bool isUseGem, bool isFromLuck) override;
    /// One second of the countdown.
    void OnOneSecond();

private:
    void StopTimer();

    std::shared_ptr<PlayerSimpleData> mData;
    std::shared_ptr<Timer> mTimer;
};
