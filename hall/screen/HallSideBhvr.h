#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/ui/UIBehavior.h"

/// The hall's side drawer: shortcuts to the task window and the player info dialog over a
/// dimmed backdrop that closes it.
class HallSideBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> NoticeButton;
    engine::Ref<engine::Button> MailButton;
    engine::Ref<engine::Button> TaskButton;
    engine::Ref<engine::Button> SettingButton;
    /// The dimmed backdrop.
    engine::Ref<engine::Button> BgButton;
    engine::Ref<engine::Button> ArrowButton;
    /// Red points as the view shows them; nothing changes them.
    engine::Ref<engine::CanvasGroup> NoticeRedPoint;
    engine::Ref<engine::CanvasGroup> MailRedPoint;
    engine::Ref<engine::CanvasGroup> TaskRedPoint;
    engine::Ref<engine::CanvasGroup> SettingRedPoint;

    /// Drops the listeners of every button.
    void RemoveAllListen() override;
};
