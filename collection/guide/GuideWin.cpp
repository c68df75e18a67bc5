#include "collection/guide/GuideWin.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/ViewLayer.h"

namespace {

glm::vec3 CentreOf(engine::RectTransform* rect)
{
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

void GuideWin::ShowGuide(const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove)
{
    if (std::none_of(targets.begin(), targets.end(), [](engine::RectTransform* t) { return t != nullptr; })) {
        // Nothing to point at: a dark screen without a target would take every touch.
        engine::Debug::LogWarning("GuideWin: a guide without any target is not shown");
        return;
    }
    mTargets.assign(targets.begin(), targets.end());
    if (!isForce) mWeakTargets = mTargets;
    mIsForce = isForce;
    mIsPlayMove = isPlayMove;
    if (IsActive()) {
        Setup();
        return;
    }
    if (mPending) return;  // the view is on its way; it takes the latest request
    mPending = true;
    Show([](UIWindow* window) {
        auto* self = static_cast<GuideWin*>(window);
        if (!self->mPending) {
            // Put away again before the view arrived.
            self->Hide();
            return;
        }
        self->mPending = false;
        self->Setup();
    });
}

void GuideWin::Setup()
{
    GuideBhvr* view = mUIResView();
    if (!view) return;
    PanelManager* panels = PanelManager::InstanceIfAlive();
    if (mIsForce) {
        if (engine::CanvasGroup* group = view->CanvasGroup.Get()) group->blocksRaycasts = true;
        // Lifted keeping their place on the screen, above the dark layer.
        if (engine::RectTransform* box = view->TargetBox.Get()) {
            for (const auto& target : mTargets) {
                if (engine::RectTransform* t = target.Get()) t->SetParent(box, true);
            }
        }
        if (panels) panels->ChangeLayer(view->gameObject(), ViewLayer::Net);
        view->ViewLayer = ViewLayer::Net;
        if (engine::RectTransform* bg = view->BgRectTransform.Get()) bg->gameObject()->SetActive(true);
    } else {
        if (engine::RectTransform* bg = view->BgRectTransform.Get()) bg->gameObject()->SetActive(false);
        if (panels) panels->ChangeLayer(view->gameObject(), ViewLayer::Base);
        view->ViewLayer = ViewLayer::Base;
        if (engine::CanvasGroup* group = view->CanvasGroup.Get()) group->blocksRaycasts = false;
    }
    mIsForced = mIsForce;
    engine::RectTransform* first = mTargets.size() > 0 ? mTargets[0].Get() : nullptr;
    engine::RectTransform* second = mTargets.size() > 1 ? mTargets[1].Get() : nullptr;
    if (mIsPlayMove && first && second) {
        PlayMoveAni(first, second);
    } else {
        ShowHand(first);
    }
}

void GuideWin::OnScreenLaidOut()
{
    // The hand was placed at its targets' screen position; a target anchored to an edge of the
    // screen has moved with it.
    engine::RectTransform* first = mTargets.size() > 0 ? mTargets[0].Get() : nullptr;
    engine::RectTransform* second = mTargets.size() > 1 ? mTargets[1].Get() : nullptr;
    if (!mUIResView() || !first) return;
    if (mIsPlayMove && second) {
        PlayMoveAni(first, second);
    } else {
        ShowHand(first);
    }
}

void GuideWin::StopHand()
{
    GuideBhvr* view = mUIResView();
    if (engine::RectTransform* hand = view ? view->HandBox.Get() : nullptr) engine::Tweens::Kill(hand);
}

void GuideWin::ShowHand(engine::RectTransform* target)
{
    GuideBhvr* view = mUIResView();
    if (!view) return;
    StopHand();
    engine::RectTransform* hand = view->HandBox.Get();
    if (hand) hand->gameObject()->SetActive(target != nullptr);
    if (!target || !hand) return;
    if (engine::Animator* animator = view->HandAnimator.Get()) animator->SetEnabled(true);
    hand->SetPosition(CentreOf(target));
}

void GuideWin::PlayMoveAni(engine::RectTransform* target1, engine::RectTransform* target2)
{
    GuideBhvr* view = mUIResView();
    engine::RectTransform* hand = view ? view->HandBox.Get() : nullptr;
    if (!hand || !target1 || !target2) return;
    StopHand();
    hand->gameObject()->SetActive(true);
    if (engine::Animator* animator = view->HandAnimator.Get()) animator->SetEnabled(false);
    hand->SetPosition(CentreOf(target2));
    engine::Tweens::Move(hand, CentreOf(target1), kMoveSeconds)->SetLoops(-1, engine::LoopType::Restart);
}

void GuideWin::RestoreTarget()
{
    mPending = false;
    mTargets.clear();
    mIsForced = false;
    StopHand();
    if (IsActive()) Hide();
    // The weak hint shares the overlay with the steps: one that was showing when a step took the
    // overlay over comes back once the step is done, as long as it is wanted.
    const bool weakAlive = std::any_of(mWeakTargets.begin(), mWeakTargets.end(),
                                       [](const engine::Ref<engine::RectTransform>& t) { return t.Get() != nullptr; });
    if (weakAlive) {
        std::vector<engine::RectTransform*> weak;
        for (const auto& t : mWeakTargets) weak.push_back(t.Get());
        ShowGuide(weak, false, true);
    } else {
        mWeakTargets.clear();
    }
}

void GuideWin::RestoreDestroyGuide()
{
    mWeakTargets.clear();
    // A forced step on show keeps the overlay (its targets are lifted into the view, which a hide
    // would destroy).
    if (mIsForced) return;
    RestoreTarget();
}
