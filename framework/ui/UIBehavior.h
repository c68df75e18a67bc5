#pragma once

#include "engine/core/Ref.h"
#include "framework/ui/TopPlayerWinConfig.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/ViewLayer.h"
#include "framework/ui/ViewName.h"

#include <functional>
#include <string>

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

/// The root component of a view template: identity, layer, open/close animation and flags.
class UIBehavior : public UIComponent {
public:
    using Action = std::function<void()>;

    ::ViewName ViewName = ::ViewName::None;
    ::ViewLayer ViewLayer = ::ViewLayer::Base;
    /// Plays "Open" and "Close"; none opens and closes without animation.
    engine::Ref<engine::Animator> Animator;
    /// False skips the "Close" state even with an animator.
    bool IsHaveCloseAnimation = true;
    /// Made to ignore touches while "Close" plays.
    engine::Ref<engine::CanvasGroup> HideAniMouseDisable;
    ::TopPlayerWinConfig TopPlayerWinConfig;
    /// While open, the view lowers the less important sounds.
    bool WhenOpenDownNotImportantSFX = false;
    /// Set by the controller at binding.
    Action OpenAction;
    Action CloseAction;
    bool isActive = true;

    /// The base step, then copies ViewName and ViewLayer into TopPlayerWinConfig.
    void Initialize() override;
    /// Called by the animation event at the end of "Open": runs OpenAction.
    void OnOpenAniComplete();
    /// Called by the animation event at the end of "Close": runs CloseAction.
    void OnCloseAniComplete();
    /// Activates or deactivates the view's object.
    void SetActive(bool active);
    /// The view class the registry knows this view by (its registered type name by default).
    virtual std::string ViewClassName() const;
};
