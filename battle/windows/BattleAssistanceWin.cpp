/*
 * Offers powerful bullets in return for a video and reports the outcome as an event: reload when
 * the video's first callback arrives, cancel when its second one does, the time runs out or the
 * player closes. A showing starts with the countdown or, when a watch is forced, with the video.
 * mAnswered lets one outcome through per showing, and mVideoPending blocks both buttons while a
 * video is out. Each outcome ends in BackToBattle, which stops the view's routines and hides the
 * window.
 */
#include "battle/windows/BattleAssistanceWin.h"

#include "engine/data/Format.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/util/LanguageUtil.h"
#include "sdk/video/PlayerVideoProxy.h"

void BattleAssistanceWin::OnSetBehavior()
{
    BattleAssistanceBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* b = view->GetButton.Get()) b->onClick.AddListener(this, &BattleAssistanceWin::OnClickGet);
    if (engine::Button* b = view->CloseButton.Get()) b->onClick.AddListener(this, &BattleAssistanceWin::OnClickClose);
}

void BattleAssistanceWin::OnShow()
{
    UIWindow::OnShow();
    // Numbers this showing; video callbacks carry the number they started with, so one that
    // arrives after the window was shown again is ignored.
    ++mShowing;
    mAnswered = false;
    mVideoPending = false;
    mUnanswered = false;
    // Also the forced video's: the countdown starts from here when that video gives no answer.
    time = 15;
    BattleAssistanceBhvr* view = mUIResView();
    auto video = PlayerVideoProxy::Get();
    if (video && video->IsNeedForceWatch()) {
        video->ForceWatchOnce();
        StartVideo();
        return;
    }
    if (view) view->StartRoutine(Countdown());
}

engine::Routine BattleAssistanceWin::Countdown()
{
    while (true) {
        // Tested before the text is set, so 0 is never displayed: from 15 the view counts 15 down
        // to 1, one second each, then times out.
        if (time <= 0) {
            TimeOut();
            co_return;
        }
        BattleAssistanceBhvr* view = mUIResView();
        if (view && view->TimeText)
            view->TimeText->SetText(engine::Format(LanguageUtil::GetLanguage("KEY_Button_43"), time));
        --time;
        co_await engine::Seconds{1.0f};
    }
}

void BattleAssistanceWin::OnClickGet()
{
    if (mAnswered || mVideoPending) return;
    StartVideo();
}

void BattleAssistanceWin::StartVideo()
{
    // The countdown must not run out behind the video. time keeps its value: stopped while 10 is
    // displayed, it already holds 9, and a later countdown goes on from there.
    if (BattleAssistanceBhvr* view = mUIResView()) view->StopAllRoutines();
    auto video = PlayerVideoProxy::Get();
    if (!video) {
        TimeOut();
        return;
    }
    // Set before ShowVideo, so a callback that runs during the call can clear it without being
    // overwritten.
    mVideoPending = true;
    const int showing = mShowing;
    video->ShowVideo(
        EVideoType::BattleAssistanceVideo,
        [this, showing] {
            if (showing != mShowing) return;
            mVideoPending = false;
            if (mAnswered || !IsBindUI()) return;
            mAnswered = true;
            EventManger::Instance().Trigger(GameEvent::EVENT_RELOAD_POWERFUL_BULLET);
            BackToBattle();
        },
        [this, showing](VideoResult) {
            if (showing != mShowing) return;
            mVideoPending = false;
            if (mAnswered || !IsBindUI()) return;
            TimeOut();
        },
        [this, showing] { OnScreenGivenBack(showing); }, true);
}

void BattleAssistanceWin::OnScreenGivenBack(int showing)
{
    // A cleared mVideoPending means a result callback came first, so the countdown restarts only
    // for a video that gave no answer.
    if (showing != mShowing || !mVideoPending) return;
    mVideoPending = false;
    BattleAssistanceBhvr* view = mUIResView();
    if (mAnswered || !view) return;
    mUnanswered = true;
    view->StartRoutine(Countdown());
}

void BattleAssistanceWin::TimeOut()
{
    if (mAnswered) return;
    mAnswered = true;
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    EventManger::Instance().Trigger(GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET);
    BackToBattle();
}

void BattleAssistanceWin::OnClickClose()
{
    if (mAnswered || mVideoPending) return;
    mAnswered = true;
    // Closing counts as not watched only after a video that gave no answer; closing the plain
    // offer does not, while TimeOut counts it either way.
    if (mUnanswered) {
        if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    }
    EventManger::Instance().Trigger(GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET);
    BackToBattle();
}

void BattleAssistanceWin::BackToBattle()
{
    if (BattleAssistanceBhvr* view = mUIResView()) view->StopAllRoutines();
    Hide();
}
