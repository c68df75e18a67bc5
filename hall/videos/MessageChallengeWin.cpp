/*
 * Offers a video and, from its callback, runs the action stored by ShowByFreeAction and hides the
 * pop-up. Forced play takes the same path through OnClickFree. The free-challenge flag goes up
 * before the video is requested and comes down in OnHide, so it is still set while the action
 * runs.
 */
#include "hall/videos/MessageChallengeWin.h"

#include "data/player/GameDB.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

void SetFreeChallengeFlag(bool value)
{
    if (GameDB::HasInstance() && GameDB::Instance().PlayerBattleProxy) {
        GameDB::Instance().PlayerBattleProxy->isWillToChallengeByFree = value;
    }
}

}  // namespace

void MessageChallengeWin::OnSetBehavior()
{
    MessageChallengeBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->CloseButton.Get()) {
        button->onClick.AddListener(this, &MessageChallengeWin::OnClickClose);
    }
    if (engine::Button* button = view->FreeButton.Get()) {
        button->onClick.AddListener(this, &MessageChallengeWin::OnClickFree);
    }
}

void MessageChallengeWin::ShowByFreeAction(Action freeAction)
{
    mFreeAction = std::move(freeAction);
    Show();
}

void MessageChallengeWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    auto video = PlayerVideoProxy::Get();
    if (!video || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting one clears the declined count.
    video->ForceWatchOnce();
    OnClickFree();
}

void MessageChallengeWin::OnClickFree()
{
    SetFreeChallengeFlag(true);
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    video->ShowVideo(EVideoType::Challenge, [this] {
        // Run from a local copy, so the callable stays alive even if the action replaces
        // mFreeAction; an empty one is skipped and the pop-up still hides.
        if (Action action = mFreeAction) action();
        Hide();
    });
}

void MessageChallengeWin::OnClickClose()
{
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void MessageChallengeWin::OnHide()
{
    UIWindow::OnHide();
    SetFreeChallengeFlag(false);
}
