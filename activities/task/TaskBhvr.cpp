/*
 * Connects the task window's tab toggles to their click sounds and gives the window access to its
 * two looping lists. The sound listeners are added in Awake, next to the ones TaskWin adds to the
 * same toggles, and RemoveAllListen clears both kinds together.
 */
#include "activities/task/TaskBhvr.h"

#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/sound/PlaySound.h"

namespace {

// Gives null both for an unset holder and for one without the list component, so callers test a
// single result.
engine::LoopVerticalScrollRect* ListOn(const engine::Ref<engine::GameObject>& holder)
{
    engine::GameObject* object = holder.Get();
    return object ? object->GetComponent<engine::LoopVerticalScrollRect>() : nullptr;
}

// Switching tabs turns one toggle off and the other on; ignoring the off event leaves one sound
// per switch.
void PlayOn(const engine::Ref<engine::Toggle>& toggle, bool on)
{
    engine::Toggle* t = toggle.Get();
    if (!on || !t) return;
    if (PlaySound* sound = t->gameObject()->GetComponent<PlaySound>()) sound->OnPlay();
}

}  // namespace

void TaskBhvr::Awake()
{
    UIBehavior::Awake();
    if (engine::Toggle* t = DailyToggle.Get()) t->onValueChanged.AddListener(this, &TaskBhvr::OnDailySound);
    if (engine::Toggle* t = AchievementToggle.Get()) t->onValueChanged.AddListener(this, &TaskBhvr::OnAchievementSound);
}

void TaskBhvr::OnDailySound(bool on)
{
    PlayOn(DailyToggle, on);
}

void TaskBhvr::OnAchievementSound(bool on)
{
    PlayOn(AchievementToggle, on);
}

engine::LoopVerticalScrollRect* TaskBhvr::DailyList() const
{
    return ListOn(DailyScroll);
}

engine::LoopVerticalScrollRect* TaskBhvr::AchieveList() const
{
    return ListOn(AchievementScroll);
}

void TaskBhvr::RemoveAllListen()
{
    for (engine::Button* button : {CloseButton.Get(), ClosePanel.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
    for (engine::Toggle* toggle : {DailyToggle.Get(), AchievementToggle.Get()}) {
        if (toggle) toggle->onValueChanged.RemoveAllListeners();
    }
}
