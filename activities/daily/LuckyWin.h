#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/daily/LuckyBhvr.h"
#include "data/config/LuckDrawData.h"
#include "engine/core/Value.h"
#include "framework/services/PendingGrants.h"
#include "framework/ui/UIWindow.h"

class Timer;

/// The lucky wheel: eight slots picked by weight, an eased spin of eight turns plus the slot's
/// angle, then the prize pop-up. A spin costs a free draw and a video, or 20 diamonds. Free draws
/// come back one per 8 hours of device time up to 10.
///
/// What a spin has paid for is granted exactly once: by the prize pop-up's confirm or close, or,
/// when the spin cannot end on screen (the wheel hidden mid-spin, the pop-up hidden by another
/// path, a pause or quit of the game before the prize was taken), at that moment.
class LuckyWin : public UIWindow {
public:
    static constexpr uint32_t _costDiamond = 20;
    static constexpr double cMaxWaitTime = 28800.0;
    /// Whole turns of a spin before the slot's own angle.
    static constexpr int kSpinDegrees = 2880;
    static constexpr int kSlotDegrees = 45;

    /// Its timers end with it.
    ~LuckyWin() override;

    std::string UIPath() override { return "Builds/luckdarw/luckdarw"; }
    ListenMap ListenEvents() override;
    void OnSetBehavior() override;
    /// Base step, the display timer, then forced play.
    void OnShow() override;
    /// Base step, the display timer stops; a spin still running ends with its prize granted; the
    /// hall tip of a granted speed-up or output prize is started.
    void OnHide() override;

    /// Gives back the free draws due since LuckDrawTime; seconds to the next one.
    static double UpdateFreeNumTime();
    /// The red dot; starts the run's 1 s check timer on its first call.
    static void CheckLuckyTip();
    /// The hall-entry queue may open the wheel: switched on, not after the queue's sign-in, draws held.
    static bool GetCanRoll();
    /// The hall-entry queue's entry; the parameter is ignored.
    static void ShowByReward(const engine::Args& param = {});
    /// The wheel's window, nullptr before the window manager exists.
    static LuckyWin* Instance();

    /// The row won by the last spin.
    static std::optional<Configs::LuckDrawData> _sGettedLuckDraw;
    static std::shared_ptr<Timer> _sCheckTimer;
    static double _sTicket;
    /// Puts the class-wide state back to the start of a run (world resets).
    static void ResetStatics();

    /// Grants the prize of the last spin if it has not been granted yet (the prize pop-up's confirm,
    /// its other closes, a hidden wheel); the prize waits in the ledger of pending grants from the
    /// moment it is drawn, so the settle before any save grants it too.
    static void GrantPendingPrize();
    static bool HasPendingPrize();

    void UpdateShowFreeBumTime(uint32_t freeMum, double tick);
    void StartAnimal(bool isUseDiamond);
    void OnTimerRotation();
    /// The wheel takes input again (the prize pop-up has closed).
    void SetAnimalLock();
    void StartTimer();
    void StopTimer();
    void OnTimer();
    void SendExposureStatistics();

    void OnClickFreeVideo();
    void OnClickDiamond();
    void OnClickIntroduce();
    void OnClickClose();

    bool IsAnimalLock() const { return _animalLock; }
    bool IsSpinning() const { return _rotateTimer != nullptr; }
    float CurrentDegree() const { return _currentDegree; }
    int RotateIndex() const { return _rotateIndex; }
    LuckyBhvr* mUIResView() const { return ViewAs<LuckyBhvr>(); }

private:
    void PrizeAction(const Configs::LuckDrawData& row, bool isUseDiamond);
    void CancelRotation();
    static uint32_t& HeldDraws();

    static PendingGrants::Ticket sPendingTicket;

    std::vector<Configs::LuckDrawData> _luckDrawList;
    std::shared_ptr<Timer> _timer;
    std::shared_ptr<Timer> _rotateTimer;
    bool _animalLock = false;
    float _currentDegree = 0.0f;
    int _roundToDegree = 0;
    bool _endShowHellAni = false;
    int _rotateIndex = 0;
};
