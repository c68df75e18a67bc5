/*
 * Connects the tutorial overlay to the rest of the program: one function registers its view types
 * and window factory, the other points the hall's guide hooks at it. The hooks look the window up
 * on each call, so they hold no pointer that could outlive it.
 */
#include "collection/guide/GuideModule.h"

#include <memory>

#include "collection/guide/GuideBhvr.h"
#include "collection/guide/GuideWin.h"
#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/board/TimeCountdown.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"

namespace {

// Callers must test for null; while no overlay window is found, a hook call does nothing.
GuideWin* Overlay()
{
    return PanelManager::Find<GuideWin>();
}

}  // namespace

void RegisterGuideTypes()
{
    // Later calls return here, so the types and the factory are registered once.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // A new view field needs its own entry here to be known by name.
    Reflect<GuideBhvr>("GuideBhvr")
        .Base<UIBehavior>()
        .Field("TargetBox", &GuideBhvr::TargetBox)
        .Field("HandBox", &GuideBhvr::HandBox)
        .Field("CanvasGroup", &GuideBhvr::CanvasGroup)
        .Field("BgRectTransform", &GuideBhvr::BgRectTransform)
        .Field("HandAnimator", &GuideBhvr::HandAnimator);
    Reflect<TimeCountdown>("TimeCountdown")
        .Base<UIComponent>()
        .Field("TimeLabel", &TimeCountdown::TimeLabel)
        .Field("leftSecond", &TimeCountdown::leftSecond);
    WindowRegistry::SetFactory("GuideWin", [] { return std::make_unique<GuideWin>(); });
}

void InstallGuideHooks()
{
    // Assigning replaces whatever these three hooks held before.
    HallHooks& hooks = HallHooks::Table();
    hooks.showGuide = [](const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove) {
        if (GuideWin* overlay = Overlay()) overlay->ShowGuide(targets, isForce, isPlayMove);
    };
    hooks.restoreTarget = [] {
        if (GuideWin* overlay = Overlay()) overlay->RestoreTarget();
    };
    hooks.restoreDestroyGuide = [] {
        if (GuideWin* overlay = Overlay()) overlay->RestoreDestroyGuide();
    };
}
