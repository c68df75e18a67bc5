/*
 * Offers a revive over a failed battle and settles what follows. Showing it starts a countdown,
 * which a press of the revive button stops in favour of a video. A watched video continues the
 * battle, while a time-out, a cancel or a missing video service declines and leads to the failure
 * or the success window. mDone lets one outcome through per showing, mVideoPending keeps a second
 * video from starting, and mShowing lets late callbacks see that their showing is over.
 */
#include "battle/windows/BattleReviveWin.h"

#include <string>

#include "battle/modes/PlayerBattleProxy.h"
#include "battle/windows/BattleLevelFailedWin.h"
#include "battle/windows/BattleSuccessWin.h"
#include "battle/windows/BattleWin.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "engine/ui/canvas/UiAnimation.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

int CurrentStage()
{
    PlayerBaseProxy* base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
    return base ? static_cast<int>(base->Stage()) : 0;
}

/// The day's challenge revives: "1" when empty, else one more; text that is no number reads as 0.
void CountChallengeRevive()
{
    const std::string key = PlayerKVProxy::KVKey::ChallengeRevive;
    const std::string old = PlayerKVProxy::CurrentGet(key);
    long long n = 0;
    if (!old.empty()) {
        try {
            size_t used = 0;
            n = std::stoll(old, &used);
            // "12a" parses as 12 but uses only 2 of its 3 characters, so it counts as 0 and "1" is
            // stored.
            if (used != old.size() || n < 0) n = 0;
        } catch (...) {
            n = 0;
        }
    }
    PlayerKVProxy::CurrentSet(key, std::to_string(n + 1));
}

}  // namespace

void BattleReviveWin::OnSetBehavior()
{
    BattleReviveBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* b = view->ReviveBtn.Get()) b->onClick.AddListener(this, &BattleReviveWin::OnClickRevive);
    if (engine::Button* b = view->ReviveCancelBtn.Get()) b->onClick.AddListener(this, &BattleReviveWin::OnClickCancel);
}

void BattleReviveWin::ShowByFailedType(bool failByTarget)
{
    // OnShow reads this to pick the reason text, so it has to be set before Show.
    isFailByTarget = failByTarget;
    Show();
}

void BattleReviveWin::OnShow()
{
    UIWindow::OnShow();
    // Callbacks captured by an earlier showing no longer match this number and drop out.
    ++mShowing;
    mDone = false;
    mVideoPending = false;
    BattleReviveBhvr* view = mUIResView();
    if (!view) return;
    ShowReviveButton(true);
    ShowCancelButton(false);
    if (engine::Text* t = view->FailText.Get()) {
        t->SetText(LanguageUtil::GetLanguage(isFailByTarget ? "KEY_FailReason_target" : "KEY_FailReason_timeup"));
    }
    time = 5;
    if (engine::Image* fill = view->FillItem.Get()) fill->SetFillAmount(1.0f);
    // The text shows 5, 4, 3, 2, 1 and the check after the 1 declines, about five seconds in, so
    // the six-second ring has not finished its run by then.
    StartCountdown(6.0f);
}

void BattleReviveWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    auto video = PlayerVideoProxy::Get();
    // The player may have pressed revive, or the offer may have ended, while the opening animation
    // ran.
    if (mDone || mVideoPending || !video || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting one clears the declined count.
    video->ForceWatchOnce();
    OnClickRevive();
}

void BattleReviveWin::StartCountdown(float fillSeconds)
{
    BattleReviveBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Image* fill = view->FillItem.Get()) mFillTween = engine::UiTweens::FillAmount(fill, 0.0f, fillSeconds);
    // The routine runs on the view, because that is where StopCountdown stops it.
    view->StartRoutine(Countdown());
}

void BattleReviveWin::StopCountdown()
{
    if (BattleReviveBhvr* view = mUIResView()) view->StopAllRoutines();
    if (mFillTween) mFillTween->Kill();
    mFillTween.reset();
}

engine::Routine BattleReviveWin::Countdown()
{
    while (true) {
        if (time <= 0) {
            Decline();
            co_return;
        }
        BattleReviveBhvr* view = mUIResView();
        if (view && view->TimeText) view->TimeText->SetText(std::to_string(time));
        --time;
        co_await engine::Seconds{1.0f};
    }
}

void BattleReviveWin::ShowReviveButton(bool show)
{
    BattleReviveBhvr* view = mUIResView();
    if (engine::CanvasGroup* g = view ? view->ReviveCanvasGroup.Get() : nullptr) {
        g->alpha = show ? 1.0f : 0.0f;
        g->blocksRaycasts = show;
        g->interactable = show;
    }
}

void BattleReviveWin::ShowCancelButton(bool show)
{
    BattleReviveBhvr* view = mUIResView();
    if (engine::CanvasGroup* g = view ? view->ReviveCancelCanvasGroup.Get() : nullptr) {
        g->alpha = show ? 1.0f : 0.0f;
        g->blocksRaycasts = show;
        g->interactable = show;
    }
}

void BattleReviveWin::OnClickRevive()
{
    if (mDone || mVideoPending || !IsBindUI()) return;
    StopCountdown();
    ShowReviveButton(false);
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    // No battle counts as stage play. The choice is kept so that OnVideoDone reports the same mode
    // the video was started for.
    mStageMode = !battle || battle->IsInStageMode();
    auto video = PlayerVideoProxy::Get();
    // The countdown is already stopped, so without a video service only declining here ends the
    // offer.
    if (!video) {
        Decline();
        return;
    }
    mVideoPending = true;
    const int showing = mShowing;
    // The last callback leaves mVideoPending set: it opens the way out through the cancel button,
    // not a second video.
    video->ShowVideo(
        mStageMode ? EVideoType::ReviveVideo : EVideoType::ChallengeReviveVideo,
        [this, showing] {
            if (showing != mShowing) return;
            mVideoPending = false;
            OnVideoDone();
        },
        [this, showing](VideoResult result) {
            if (showing != mShowing) return;
            mVideoPending = false;
            OnVideoFailed(result);
        },
        [this, showing] {
            if (showing == mShowing && !mDone) ShowCancelButton(true);
        },
        false);
}

void BattleReviveWin::OnVideoDone()
{
    // An answer after the offer closed raises nothing.
    if (mDone || !IsBindUI()) return;
    // From here on a cancel or a late failure can no longer decline the revive that was just
    // earned.
    mDone = true;
    ShowCancelButton(false);
    EventManger::Instance().Trigger(GameEvent::GAME_CONTINUE);
    auto analysis = PlayerAnalysisProxy::Get();
    if (mStageMode) {
        const int stage = CurrentStage();
        if (analysis) analysis->AnalysisBattleRevive(stage);
        Fennick::TriggerRevive(Fennick::GameMode::Level, stage, 0);
    } else {
        if (analysis) analysis->AnalysisChallengeRevive();
        Fennick::TriggerRevive(Fennick::GameMode::Challenge, 0, 0);
        CountChallengeRevive();
    }
    Hide();
    if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->AddReviveNum();
}

void BattleReviveWin::OnVideoFailed(VideoResult result)
{
    if (mDone || !IsBindUI()) return;
    // The countdown stays stopped while the message is up, so its answers carry the offer on: one
    // tries the video again after half a second, the other declines.
    if (result == VideoResult::IsNotReady) {
        const int showing = mShowing;
        UITools::ShowMsgCloseTwoBtn(
            "KEY_TIPS_37",
            [this, showing] {
                CoroutineUtil::StartDelayExec(0.5f, [this, showing] {
                    if (showing == mShowing && !mDone && IsBindUI()) OnClickRevive();
                });
            },
            [this, showing] {
                if (showing == mShowing) Decline();
            },
            LanguageUtil::GetLanguage("KEY_Button_35"), std::nullopt);
        return;
    }
    ShowCancelButton(false);
    ShowReviveButton(true);
    // time is lowered right after its number is shown. Stopped while 3 was on screen it is 2: the
    // text goes on with 2 and 1 and the offer declines two seconds later, while the ring gets
    // three seconds for what is left of it.
    StartCountdown(static_cast<float>(time) + 1.0f);
}

void BattleReviveWin::OnClickCancel()
{
    Decline();
}

void BattleReviveWin::Decline()
{
    if (mDone) return;
    mDone = true;
    if (BattleWin* battleWin = PanelManager::Find<BattleWin>(); battleWin && battleWin->IsBindUI()) battleWin->Hide();
    StopCountdown();
    Hide();
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (!battle) return;
    // Asked of the battle and not taken from mStageMode, which is set only by a press of the
    // revive button and so says nothing after a plain time-out.
    if (battle->IsInStageMode()) {
        const int stage = CurrentStage();
        if (auto analysis = PlayerAnalysisProxy::Get()) {
            analysis->AnalysisBattleSettle(stage, false, false, battle->BattleTime, {}, {});
        }
        if (BattleLevelFailedWin* failed = PanelManager::Find<BattleLevelFailedWin>()) failed->Show();
        Fennick::TriggerEndPlay(Fennick::GameMode::Level, stage, Fennick::GameResult::Fail, battle->BattleTime, 0);
    } else {
        EventManger::Instance().Trigger(EventName::EVENT_CHALLENGE_SCORE, {engine::Value(battle->BattleScore)});
        if (BattleSuccessWin* success = PanelManager::Find<BattleSuccessWin>())
            success->ShowByBattleConfig(battle->BattleConfig());
    }
}
