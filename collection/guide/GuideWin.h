#pragma once

#include <string>
#include <vector>

#include "collection/guide/GuideBhvr.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIWindow.h"

namespace engine {
class RectTransform;
}

/// The tutorial overlay. Forced, it darkens the screen and lifts the targets above the dark layer
/// so that only they can be touched; weak, it only shows the hand and lets every touch through.
/// The hand taps on one target, or moves from the second target to the first again and again.
/// It has no close animation, so a hide completes within the call and the overlay can be shown
/// again at once.
class GuideWin : public UIWindow {
public:
    /// Seconds of one run of the moving hand.
    static constexpr float kMoveSeconds = 0.8f;

    std::string UIPath() override { return "Builds/guide/guide"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override {}

    /// Shows the overlay over the targets (at once when it is shown, else once its view is shown);
    /// a missing first target shows no hand.
    void ShowGuide(const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove);
    /// Stops the hand and hides the overlay; the guide record has put the lifted targets back. A
    /// weak hint still wanted shows again.
    void RestoreTarget();
    /// Stops the hand and hides the weak hint; a forced step on show stays.
    void RestoreDestroyGuide();
    /// The tapping hand on the centre of the target.
    void ShowHand(engine::RectTransform* target);
    /// The hand moves from target2 to target1 in kMoveSeconds, restarting endlessly.
    void PlayMoveAni(engine::RectTransform* target1, engine::RectTransform* target2);

    /// The hand goes back over its targets where the new layout put them.
    void OnScreenLaidOut() override;

    /// The overlay shows a forced step (only its targets take touches).
    bool IsForced() const { return mIsForced; }
    GuideBhvr* mUIResView() const { return ViewAs<GuideBhvr>(); }

private:
    void Setup();
    void StopHand();

    std::vector<engine::Ref<engine::RectTransform>> mTargets;
    /// The weak hint's targets while it is wanted (it comes back after a step that took over).
    std::vector<engine::Ref<engine::RectTransform>> mWeakTargets;
    bool mIsForce = false;
    bool mIsPlayMove = false;
    bool mIsForced = false;
    /// A show is waiting for the view to load.
    bool mPending = false;
};
