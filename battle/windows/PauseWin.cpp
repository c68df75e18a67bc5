/*
 * Pauses the battle when the dialog has finished opening and resumes it when the dialog is left.
 * Both ways out go through Leave, which acts once per showing.
 */
#include "battle/windows/PauseWin.h"

#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

void PauseWin::OnSetBehavior()
{
    PauseBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* b : {view->BgButton.Get(), view->CloseButton.Get()}) {
        if (b) b->onClick.AddListener(this, &PauseWin::OnClickResume);
    }
    if (engine::Button* b = view->QuitButton.Get()) b->onClick.AddListener(this, &PauseWin::OnClickQuit);
}

void PauseWin::OnShow()
{
    UIWindow::OnShow();
    mPaused = false;
    mLeaving = false;
}

void PauseWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    // A close during the opening leaves the battle running: no pause after it.
    if (mLeaving) return;
    mPaused = true;
    EventManger::Instance().Trigger(GameEvent::GAME_PAUSE, {engine::Value(true)});
}

void PauseWin::OnClickResume()
{
    Leave(false);
}

void PauseWin::OnClickQuit()
{
    Leave(true);
}

void PauseWin::Leave(bool giveUp)
{
    if (mLeaving) return;
    // Set before Hide, so a second tap while the dialog closes sends no second set of events.
    mLeaving = true;
    mPaused = false;
    Hide();
    EventManger& bus = EventManger::Instance();
    // Sent even when the dialog closes before it ever paused, so listeners must accept a false
    // without a true before it. The failure follows it and so reaches a battle that is no longer
    // paused.
    bus.Trigger(GameEvent::GAME_PAUSE, {engine::Value(false)});
    if (giveUp) bus.Trigger(GameEvent::GAME_FAILED, {engine::Value(true)});
}
