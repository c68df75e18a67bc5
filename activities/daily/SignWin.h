#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/daily/STUSign.h"
#include "activities/daily/SignBhvr.h"
#include "engine/core/Value.h"
#include "engine/data/DateTime.h"
#include "engine/data/Decimal.h"
#include "framework/ui/UIWindow.h"

/// The daily sign-in calendar: seven slots, one base sign-in per day of the game server's clock
/// (the slot's reward once) and one video sign-in (five times the reward in all). The calendar
/// moves one slot per base sign-in; after the first seven it shows the second round for ever.
///
/// Every opening asks the server for its time while the calendar is masked; the calendar is drawn
/// at once from the last known time and drawn again when the reply comes, and only then do the
/// buttons work. A failed request is retried every 3 s while the window is open.
class SignWin : public UIWindow {
public:
    /// Today's place in the calendar.
    struct SlotInfo {
        bool IsSignedAtToday = false;
        bool IsViewSignedAtToday = false;
        int TodaySlotIndex = 0;
        int Round = 0;
    };

    /// The video sign-in brings five times the slot's reward in all.
    static constexpr int _watchGetCount = 5;
    /// Seconds between two requests for the server time while it fails.
    static constexpr float kRetrySeconds = 3.0f;

    std::string UIPath() override { return "Builds/sign/sign"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Base step, then the sign-in banner.
    void OnShow() override;
    /// Base step, then the video button's pulse.
    void OnOpenAniComplete() override;
    /// Banner down, then the base step.
    void OnHide() override;

    /// Today's base sign-in is still open on the server day.
    static bool GetIsSigned();
    /// The hall-entry queue's entry: shows the window, marks that the queue opened it in this run,
    /// asks for the red dot.
    static void ShowByReward(const engine::Args& param = {});
    /// Asks the server for its time, then raises the red dot (off when no usable time came).
    static void CheckSignTip();
    /// Raises EVENT_SIGN_TIP: lit until today's sign-in is complete.
    static void CheckTip();
    /// The hall-entry queue opened the window in this run (the wheel then stays away).
    static bool _isOutPost;
    /// The last server time received (empty until the class first needs it).
    static std::optional<engine::DateTime> _serverTime;
    /// The last server time received, on the device's wall clock; the device's time until then.
    static engine::DateTime ServerTime();
    /// Puts the class-wide state back to the start of a run (world resets).
    static void ResetStatics();

    SlotInfo GetTodaySlotInfo() const { return TodaySlotInfo(); }
    static SlotInfo TodaySlotInfo();
    /// The amount a reward grants: for gold the count times the best gun's gold price.
    static engine::Decimal GetGoldNum(const STUSign& data);
    static void SaveSignData(bool isBaseSign, bool isViewSign);

    void RefreshData();
    void FillEmptyShow();
    void UpdateShow();
    void SetNotSigned(const STUSign& data, int watchGetCount);
    void SetHadSigned();
    void SetHadViewSigned();
    void SendExposureStatistics();

    void OnClickSign();
    void OnClickVideo();
    void OnClickClose();

    /// The server time has arrived since the last request.
    bool IsCanSign() const { return _isCanSign; }
    SignBhvr* mUIResView() const { return ViewAs<SignBhvr>(); }

private:
    /// Handles a GET_SERVER_TIME reply: true when it carried a usable time, now stored.
    static bool TakeServerTime(const std::string& codeText, const std::optional<double>& seconds);
    void OnServerTimeFailed(const std::string& codeText, const std::string& error);
    static bool IsCurrency(int32_t itemId);
    static const STUSign* Entry(size_t index);

    std::vector<STUSign> _signList;
    STUSign _readySign;
    bool _isCanSign = false;
    bool _isUpdateShowed = false;
    /// Replies check it, so that one arriving after the controller is gone does nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};
