#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/ui/UIBehavior.h"

namespace engine {
class LoopVerticalScrollRect;
}

/// The task window's view: the two tabs with their red dots, one looping list per tab, the close
/// button and the dimmed backdrop that closes too.
class TaskBhvr : public UIBehavior {
public:
    TaskBhvr()
    {
        isActive = true;
        IsHaveCloseAnimation = true;
    }

    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> ClosePanel;
    engine::Ref<engine::Toggle> DailyToggle;
    engine::Ref<engine::Toggle> AchievementToggle;
    /// Each carries its tab's looping list and a canvas group that shows or hides it.
    engine::Ref<engine::GameObject> DailyScroll;
    engine::Ref<engine::GameObject> AchievementScroll;
    engine::Ref<engine::CanvasGroup> DailyRedPoint;
    engine::Ref<engine::CanvasGroup> AchieveRedPoint;

    engine::LoopVerticalScrollRect* DailyList() const;
    engine::LoopVerticalScrollRect* AchieveList() const;

    /// A tab's click sound plays when it turns on.
    void Awake() override;
    /// Removes the listeners of the two buttons and the two toggles.
    void RemoveAllListen() override;

private:
    void OnDailySound(bool on);
    void OnAchievementSound(bool on);
};
