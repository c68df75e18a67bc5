/*
 * Plays a battle through the host's pointer by polling: each turn of a loop looks at the windows
 * and targets as they are now, makes one move and lets the world run. PlayBattle steers the finger
 * until InBattle turns false, and PlayFrames borrows the same loop for a limited stretch.
 * LeaveResult and QuitBattle then press buttons, asking Touchable before each tap. The finger's
 * place and whether it is down are shared state, and each of these calls leaves it up when it
 * returns.
 */
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include "battle/targets/LiveTarget.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/windows/BattleTeach.h"
#include "battle/windows/BattleWin.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/TapGuard.h"
#include "tests/battle/support/ThumbDrag.h"
#include "tests/support/GameWorld.h"

namespace gametest {

// An absent, inactive or ended battle window all give false, so PlayBattle takes a closed window
// for a decided battle too.
bool ScriptedPlayer::InBattle()
{
    BattleWin* win = PanelManager::Find<BattleWin>();
    if (!win || !win->IsActive() || win->IsEnded()) return false;
    // The revive offer decides the battle's fate: the thumb waits for it.
    UIWindow* revive = PanelManager::FindByName("BattleReviveWin");
    return !(revive && revive->IsActive());
}

bool ScriptedPlayer::Touchable(const std::string& path)
{
    engine::GameObject* go = GameWorld::Find(path);
    if (!go || !go->activeInHierarchy()) return false;
    const std::vector<TapGuard*> guards = engine::GameObject::FindObjectsOfType<TapGuard>();
    for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>()) {
            // Each group on the way up is judged by its own alpha; the values are not multiplied.
            // Two nested groups at 0.6 both pass, while a single one at 0.4 refuses the touch.
            if (!g->blocksRaycasts || g->alpha < 0.5f) return false;
        }
        // A window just opened still covers its buttons.
        for (TapGuard* guard : guards) {
            // A holding guard covers its parent and everything below it, so it counts when that
            // parent is the object itself or one of its ancestors.
            if (guard->Holding() && guard->transform()->parent() == t) return false;
        }
    }
    return true;
}

void ScriptedPlayer::FingerUp()
{
    // Does nothing when the finger is already up, so callers can lift it without checking first.
    if (!mDown) return;
    mWorld.host().PointerUp(mFinger);
    mDown = false;
}

bool ScriptedPlayer::PlayFrames(int frames)
{
    // While this is set, running out of frames is an ordinary end for PlayBattle and not a test
    // failure.
    mPlayFor = true;
    const bool decided = PlayBattle(frames);
    mPlayFor = false;
    return !decided;
}

bool ScriptedPlayer::PlayBattle(int maxFrames, const std::function<bool()>& stopShooting)
{
    const std::string ok = "Battle/Teach/OkBtn";
    for (int frame = 0; frame < maxFrames; ++frame) {
        // The first turn skips this check, so PlayFrames(1) returns true whatever that frame
        // brings.
        if (frame > 0 && !InBattle()) {
            FingerUp();
            mWorld.RunFrames(1);
            return true;
        }
        if (Touchable(ok)) {
            // The drag ends, and its release gets a frame, before the button is pressed. The tap
            // counts only if it reports success; otherwise the next turn tries again.
            FingerUp();
            mWorld.RunFrames(1);
            if (mWorld.Tap(ok)) ++mOkTaps;
            continue;
        }
        // Turns spent holding fire still use up maxFrames, so a condition that never lets go ends
        // the call as undecided.
        if (stopShooting && stopShooting()) {
            FingerUp();
            mWorld.RunFrames(1);
            continue;
        }
        engine::GameObject* aim = FirstLiveTargetPart();
        if (!mDown) {
            mFinger = glm::vec2(320.0f, 700.0f);
            mWorld.host().PointerDown(mFinger);
            mDown = true;
        }
        glm::vec2 next = battle_test::DragStepTowards(mFinger, aim ? aim->transform() : nullptr);
        // The step is dropped, not clamped. From x = 630 a step of 20 would reach 650, past 640:
        // the finger lifts at 630, a frame runs, and the next turn presses at (320, 700).
        if (next.x < 0 || next.y < 0 || next.x > 640 || next.y > 1200) {
            // The thumb ran off the glass: lift it and put it down again in the middle.
            FingerUp();
            mWorld.RunFrames(1);
            continue;
        }
        if (next != mFinger) {
            mWorld.host().PointerMove(next);
            mFinger = next;
            ++mAimed;
        }
        mWorld.RunFrames(1);
    }
    FingerUp();
    if (mPlayFor) return false;
    std::string teach = "no tutorial";
    if (auto* t = engine::GameObject::FindObjectOfType<BattleTeach>()) {
        teach = "tutorial stage " + std::to_string(t->mCurStage) + (t->IsListening() ? " listening" : " deaf") +
                (t->isShowGuide ? " showing" : " hidden");
        if (t->OkBtnCanvasGroup) teach += " ok alpha " + std::to_string(t->OkBtnCanvasGroup->alpha);
        teach += GameWorld::Find("Battle/Teach/OkBtn") ? " found" : " not found";
        teach += Touchable("Battle/Teach/OkBtn") ? " touchable" : " untouchable";
        teach += " taps " + std::to_string(mOkTaps);
    }
    ADD_FAILURE() << "the battle was not decided within " << maxFrames << " frames (" << teach << ", "
                  << (FirstLiveTargetPart() ? "a live target" : "no live target") << ")";
    return false;
}

bool ScriptedPlayer::IdleUntil(const std::function<bool()>& pred, int maxFrames, const char* what)
{
    FingerUp();
    return mWorld.RunUntil(pred, maxFrames, what);
}

bool ScriptedPlayer::LeaveResult(int maxFrames)
{
    FingerUp();
    const std::string close = "BattleSuccess/Panel/CloseBtn";
    const std::string back = "BattleLevelFailed/Panel/BackButton";
    bool pressed = false;
    // A tap that reports failure leaves pressed false, and the loop looks at both buttons again.
    for (int frame = 0; frame < maxFrames && !pressed; ++frame) {
        if (Touchable(close)) {
            pressed = mWorld.Tap(close);
        } else if (Touchable(back)) {
            pressed = mWorld.Tap(back);
        } else {
            mWorld.RunFrames(1);
        }
    }
    if (!pressed) {
        std::string open;
        if (PanelManager* panels = PanelManager::InstanceIfAlive()) {
            for (const char* name : {"BattleWin", "BattleSuccessWin", "BattleLevelFailedWin", "BattleReviveWin",
                                     "OpenTreasureChestWin", "HallWin"}) {
                if (UIWindow* w = panels->GetWindowByName(name); w && w->IsActive()) open += std::string(" ") + name;
            }
        }
        ADD_FAILURE() << "no way out of the result window within " << maxFrames << " frames (open:" << open << ")";
        return false;
    }
    // This wait gets maxFrames anew, so the whole call can take about twice that number.
    return mWorld.RunUntil(
        [] {
            UIWindow* hall = PanelManager::FindByName("HallWin");
            auto* battle = PlayerBattleProxy::Current();
            return hall && hall->IsActive() && battle && !battle->IsInBattle();
        },
        maxFrames, "the hall after the battle");
}

bool ScriptedPlayer::QuitBattle(int maxFrames)
{
    FingerUp();
    const std::string option = "Battle/OptionButton", quit = "Pause/Panel/QuitButton";
    const std::string declineOffer = "BattleAssistance/Panel/CloseButton";
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Checked first, so an open dialog is used before the option button is considered again.
        // If this tap fails, the call returns false without another try.
        if (Touchable(quit)) return mWorld.Tap(quit) && LeaveResult(maxFrames);
        if (Touchable(declineOffer)) {
            mWorld.Tap(declineOffer);
        } else if (InBattle() && Touchable(option)) {
            // The dialog opens after the battle's opening; a second tap would land on its backdrop.
            mWorld.Tap(option);
            // The wait is charged to the outer budget: a tap at frame 10 with the dialog ready
            // after 25 waits resumes the loop at frame 36. After 60 waits without it, the option
            // button may be tapped again.
            for (int wait = 0; wait < 60 && !Touchable(quit); ++wait, ++frame) mWorld.RunFrames(1);
        } else {
            mWorld.RunFrames(1);
        }
    }
    ADD_FAILURE() << "no pause dialog to quit the battle within " << maxFrames << " frames";
    return false;
}

}  // namespace gametest
