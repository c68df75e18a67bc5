/*
 * Runs one rewarded video at a time and keeps the daily counts that decide on forced videos.
 * ShowVideo arms a watchdog, raises the loading overlay and starts the ad from the overlay's show
 * callback; OnResult then clears up, tells the caller and hides the overlay. The request number
 * separates the current video from one the watchdog gave up on, and weak copies of mAlive keep old
 * callbacks off the proxy after Uninit. Each count is stored as text beside the time it was saved.
 */
#include "sdk/video/PlayerVideoProxy.h"

#include "data/config/AppConst.h"
#include "data/net/DynConfig.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/core/Debug.h"
#include "engine/data/NumberText.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Timer.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/windows/SloadingWin.h"
#include "sdk/AdTools.h"
#include "sdk/adapters/UMManager.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

constexpr const char* kDeclinedCount = "DNWVC";
constexpr const char* kDeclinedTime = "DNWVT";
constexpr const char* kForcedCount = "FWVC";
constexpr const char* kForcedTime = "FWVT";

std::string NowText()
{
    return engine::DoubleToString(DateTimeUtil::GetTimeNow());
}

SloadingWin* Overlay()
{
    PanelManager* panels = PanelManager::Instance();
    return panels ? panels->GetWindow<SloadingWin>() : nullptr;
}

void SetMaster(bool watching)
{
    if (SoundManager* sound = SoundManager::Instance()) {
        if (watching) {
            sound->BeginWatchVideo();
        } else {
            sound->FinishWatchVideo();
        }
    }
}

// Kinds 1 to 14 own two consecutive event numbers: 2 * (kind - 1) for the request and 2 * kind - 1
// for the reward. Kind 3 therefore uses 4 and 5, and kind 14 ends at 27.
bool HasUmEvents(EVideoType type)
{
    const int kind = static_cast<int>(type);
    return kind >= 1 && kind <= 14;
}

}  // namespace

std::shared_ptr<PlayerVideoProxy> PlayerVideoProxy::Get()
{
    if (!GameDB::HasInstance()) return nullptr;
    return std::dynamic_pointer_cast<PlayerVideoProxy>(GameDB::Instance().PlayerVideoProxy);
}

// The time is written with the count because RefreshForNewDay tells from it which day the count
// belongs to.
void PlayerVideoProxy::SaveCount(const char* countKey, const char* timeKey, int count)
{
    PlayerKVProxy::CurrentSet(countKey, std::to_string(count));
    PlayerKVProxy::CurrentSet(timeKey, NowText());
}

void PlayerVideoProxy::RefreshForNewDay(const char* countKey, const char* timeKey, int& count)
{
    const std::string text = PlayerKVProxy::CurrentGet(timeKey);
    // A missing time is read as now, which counts as the same day and keeps the count. A count of
    // 4 saved yesterday becomes 0 and gets today's time.
    const double saved = text.empty() ? DateTimeUtil::GetTimeNow() : CastUtil::ParseDouble(text, DateTimeUtil::GetTimeNow());
    if (!DateTimeUtil::GetIsSameDay(DateTimeUtil::GetDateTime(saved))) {
        count = 0;
        SaveCount(countKey, timeKey, count);
    }
}

void PlayerVideoProxy::Init()
{
    // The declined count doubles as the mark of a first run: when it is missing, both counts are
    // started at 0 and written.
    if (PlayerKVProxy::CurrentGet(kDeclinedCount).empty()) {
        mDidNotWatchVideoCnt = 0;
        mForceWatchVideoCnt = 0;
        SaveCount(kDeclinedCount, kDeclinedTime, 0);
        SaveCount(kForcedCount, kForcedTime, 0);
        return;
    }
    mDidNotWatchVideoCnt = CastUtil::ParseInt(PlayerKVProxy::CurrentGet(kDeclinedCount), 0);
    RefreshForNewDay(kDeclinedCount, kDeclinedTime, mDidNotWatchVideoCnt);
    mForceWatchVideoCnt = CastUtil::ParseInt(PlayerKVProxy::CurrentGet(kForcedCount), 0);
    RefreshForNewDay(kForcedCount, kForcedTime, mForceWatchVideoCnt);
}

void PlayerVideoProxy::Uninit()
{
    StopWatchdog();
    mRequestPending = false;
    *mAlive = false;
    // Replacing the pointer expires the weak copies held by callbacks of earlier requests, which
    // then return early; the new flag serves requests made from here on.
    mAlive = std::make_shared<bool>(true);
}

bool PlayerVideoProxy::IsAtForceLevel() const
{
    if (!GameDB::HasInstance() || !GameDB::Instance().PlayerBaseProxy) return false;
    return static_cast<int64_t>(GameDB::Instance().PlayerBaseProxy->Level()) >= AppConst::ForceWatchVideoStartLevel;
}

void PlayerVideoProxy::StopWatchdog()
{
    // The hide callback is removed first, so hiding the overlay after an answer does not also
    // report to the caller that no answer came.
    if (SloadingWin* overlay = Overlay()) overlay->RegHideCB(nullptr);
    if (!_timer) return;
    if (TimerManager* timers = TimerManager::Instance()) timers->CancelTimer(_timer);
    _timer->Cancel();
    _timer.reset();
}

void PlayerVideoProxy::HideOverlay()
{
    SloadingWin* overlay = Overlay();
    if (overlay && overlay->IsActive()) overlay->Hide();
}

void PlayerVideoProxy::ShowVideo(EVideoType type, Action cb, ErrorAction errorCb, Action canClickCb, bool isShowErrWin)
{
    SloadingWin* overlay = Overlay();
    // The overlay is tested besides the pending mark, so a loading overlay raised for another
    // reason also refuses the video.
    if (mRequestPending || (overlay && overlay->IsActive())) {
        // One video at a time: the second caller hears Error and may offer its video again.
        engine::Debug::Log("[PlayerVideoProxy] a rewarded video is already pending; refused kind " +
                           std::to_string(static_cast<int>(type)));
        if (errorCb) errorCb(VideoResult::Error);
        return;
    }
    if (HasUmEvents(type)) UMManager::OnEvent(static_cast<EUMeng>(2 * (static_cast<int>(type) - 1)));

    // The ad callback keeps this number, and OnResult compares it with the newest one to see
    // whether the answer is still current.
    const uint64_t request = ++mRequestId;
    mRequestPending = true;
    std::weak_ptr<bool> alive = mAlive;
    if (!_timer) {
        if (TimerManager* timers = TimerManager::Instance()) {
            _timer = timers->Register(
                kWatchdogSeconds,
                [this, alive] {
                    if (alive.expired()) return;
                    // No answer in time: give the screen and the sound back; a late answer still counts.
                    SloadingWin* win = Overlay();
                    if (win && win->IsActive()) {
                        // Clearing the mark lets the next ShowVideo in. Hiding the overlay then
                        // runs the callback registered below, which tells the caller and stops
                        // this timer.
                        mRequestPending = false;
                        SetMaster(false);
                        win->Hide();
                    }
                },
                {}, true, true);
        }
    }
    if (overlay) {
        overlay->RegHideCB([this, alive, canClickCb] {
            // Runs without the alive test because it belongs to the caller; only the proxy's own
            // clean-up depends on the proxy still being in use.
            if (canClickCb) canClickCb();
            if (!alive.expired()) StopWatchdog();
        });
    }
    // At the force level, asking for a video already ends the run of declines, whether or not it
    // is then watched to the end.
    if (IsAtForceLevel()) {
        mDidNotWatchVideoCnt = 0;
        SaveCount(kDeclinedCount, kDeclinedTime, 0);
    }

    // Captures copies of all it needs, since the overlay may call it after ShowVideo has returned.
    // Without an overlay it is called directly with a null window, which it ignores.
    auto start = [this, alive, type, cb, errorCb, isShowErrWin, request](UIWindow*) {
        if (alive.expired()) return;
        SetMaster(true);
        Fennick::TriggerClickGame("1", type);
        // Shared by the two ad callbacks: the second one stores a number, the first reads it when
        // the result comes. It stays -1 if no number is given.
        auto param = std::make_shared<int>(-1);
        AdTools::ShowVideo(
            type,
            [this, alive, type, cb, errorCb, isShowErrWin, request, param](VideoResult r) {
                if (alive.expired()) return;
                OnResult(type, r, *param, cb, errorCb, isShowErrWin, request);
            },
            [param](int value) { *param = value; });
    };
    if (overlay) {
        overlay->Show(start);
    } else {
        start(nullptr);
    }
}

void PlayerVideoProxy::OnResult(EVideoType type, VideoResult r, int param, const Action& cb, const ErrorAction& errorCb,
                                bool isShowErrWin, uint64_t request)
{
    // A late answer of a request the watchdog already gave up on still rewards, but the overlay,
    // the watchdog and the sound now belong to the newer request.
    const bool current = request == mRequestId;
    // If the watchdog gave up on request 7 and nothing followed, 7 is still the newest and clears
    // up as usual. Once request 8 has begun, an answer for 7 leaves the pending mark, timer, sound
    // and overlay alone.
    if (current) {
        mRequestPending = false;
        StopWatchdog();
        SetMaster(false);
    }
    switch (r) {
    case VideoResult::Success: {
        EventManger::Instance().Trigger(EventName::EVENT_WATCH_VIDEO);
        if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisWatchVideo(type);
        Fennick::TriggerClickReward("1", type);
        if (cb) cb();
        if (HasUmEvents(type)) UMManager::OnEvent(static_cast<EUMeng>(2 * static_cast<int>(type) - 1));
        break;
    }
    case VideoResult::NotSupport:
    case VideoResult::Error:
    case VideoResult::IsNotReady:
        // The flag governs only the toast; errorCb hears the failure either way.
        if (isShowErrWin) {
            UITools::ShowToastByKey(r == VideoResult::NotSupport ? "KEY_TIPS_2"
                                    : r == VideoResult::Error    ? "KEY_TIPS_3"
                                                                 : "KEY_TIPS_37");
        }
        if (errorCb) errorCb(r);
        break;
    case VideoResult::Frequency:
        if (isShowErrWin) {
            // Without a positive number there is nothing to fill in, so a fixed text is shown; a
            // value of 30 replaces the placeholder in the other text.
            if (param <= 0) {
                UITools::ShowToastByKey("KEY_TIPS_52");
            } else {
                std::string text = LanguageUtil::GetLanguage("KEY_TIPS_51");
                const size_t at = text.find("{0}");
                if (at != std::string::npos) text.replace(at, 3, std::to_string(param));
                UITools::ShowToastByString(text);
            }
        }
        if (errorCb) errorCb(r);
        break;
    }
    // Comes last, so an active overlay is still up while the caller's callback runs, and a
    // ShowVideo made inside that callback is refused.
    if (current) HideOverlay();
}

void PlayerVideoProxy::AddDidNotWatchCnt()
{
    if (!IsAtForceLevel()) return;
    // Refreshed before counting, so declines of an earlier day do not add up: 4 from yesterday
    // become 0 and then 1.
    RefreshForNewDay(kDeclinedCount, kDeclinedTime, mDidNotWatchVideoCnt);
    ++mDidNotWatchVideoCnt;
    SaveCount(kDeclinedCount, kDeclinedTime, mDidNotWatchVideoCnt);
}

bool PlayerVideoProxy::IsNeedForceWatch()
{
    // All four must hold. With a trigger of 3 and a daily limit of 2, three declines force a video
    // if fewer than two were forced and the dynamic setting allows it.
    return IsAtForceLevel() && mDidNotWatchVideoCnt >= AppConst::TriggerForceWatchVideoCnt &&
           mForceWatchVideoCnt < AppConst::EachDayForceWatchVideoMax && DynConfig::IsAutoClickPlayAd();
}

void PlayerVideoProxy::ForceWatchOnce()
{
    // Tested again here, so a call without need changes no count and reports nothing.
    if (!IsNeedForceWatch()) return;
    // The run of declines starts over, so the next forced video needs the full number of declines
    // again.
    mDidNotWatchVideoCnt = 0;
    PlayerKVProxy::CurrentSet(kDeclinedCount, "0");
    RefreshForNewDay(kDeclinedCount, kDeclinedTime, mDidNotWatchVideoCnt);
    ++mForceWatchVideoCnt;
    SaveCount(kForcedCount, kForcedTime, mForceWatchVideoCnt);
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisForceWatchOnce();
}
