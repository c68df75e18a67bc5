#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/player/TaskType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "engine/data/Decimal.h"

enum class GameModeType : int;

/// One row of the task window's lists: icon, description, progress, up to three rewards and, at
/// its right, the claim button, the go button or the received mark.
class TaskItem : public engine::Behaviour {
public:
    engine::Ref<engine::Image> TaskIcon;
    engine::Ref<engine::Text> TaskExplain;
    engine::Ref<engine::Slider> TaskProgress;
    engine::Ref<engine::Text> TaskProgressText;
    engine::Ref<engine::Button> ReceiveBtn;
    engine::Ref<engine::Button> GotoBtn;
    engine::Ref<engine::CanvasGroup> ReceiveGroup;
    engine::Ref<engine::CanvasGroup> GotoGroup;
    engine::Ref<engine::Text> ReceivedText;
    /// The reward slots: each with a child image "Icon", a child text "Count" and a canvas group.
    std::vector<engine::Ref<engine::GameObject>> RewardList;
    uint32_t mTaskId = 0;

    /// Binds the two buttons.
    void Awake() override;
    /// Unbinds them.
    void OnDestroy() override;

    /// Called by the looping list: names the row "Cell <idx>" and shows that index.
    void ScrollCellIndex(int idx);
    /// Shows the task at index of the current tab's list; a row without a task is hidden.
    void SetData(int index);
    void SetTaskExplain(int conditionType, const std::string& taskDescribe, const std::vector<int32_t>& conditionCount);
    void SetProgress(uint32_t state, TaskType type, int conditionType, const std::vector<int32_t>& conditionInfo);
    void SetReward(const std::vector<int32_t>& list, const std::vector<int32_t>& numList);
    void SetBtn(int state);
    void OnClickGotoBtn();
    void ShowConfirm(GameModeType type);
    /// Grants the task's rewards and records the claim, only while the task is claimable.
    void OnClickReceiveBtn();
    /// Grants each reward of the task, flying from its slot.
    void GetRewards(uint32_t taskID);

    /// The value a row in progress shows for gold: the nearest whole number (ties to even),
    /// clamped to the 32-bit range.
    static uint32_t GoldProgress(const engine::Decimal& gold);
};
