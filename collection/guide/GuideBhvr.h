#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/ui/UIBehavior.h"

/// The tutorial overlay's view: a dark layer, the box above it that receives forced targets, and
/// the hand with its tapping animation.
class GuideBhvr : public UIBehavior {
public:
    /// Above the dark layer: forced targets are lifted in here so that only they take touches.
    engine::Ref<engine::RectTransform> TargetBox;
    /// Holds the hand; placed over the target (its origin is the fingertip).
    engine::Ref<engine::RectTransform> HandBox;
    /// The overlay's group: blocks touches in forced mode, lets them through otherwise.
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    /// The dark background of forced mode.
    engine::Ref<engine::RectTransform> BgRectTransform;
    /// The hand's tapping animation (off while the hand moves between two targets).
    engine::Ref<engine::Animator> HandAnimator;

    /// Nothing: the overlay has no controls of its own.
    void RemoveAllListen() override {}
};
