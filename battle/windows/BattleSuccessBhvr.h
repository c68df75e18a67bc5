#pragma once

#include <functional>
#include <vector>

#include "battle/windows/BattleQuit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "sdk/video/MultipleRollingBtn.h"

/// The success window's view: titles, up to two reward rows, the reward multiplier button, the
/// close button and the loading cover. Its opening clip calls OnGetReward.
class BattleSuccessBhvr : public UIBehavior {
public:
    engine::Ref<engine::Text> StageText;
    engine::Ref<engine::CanvasGroup> StageTextCanvasGroup;
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> EncourageText;
    /// Two rows, each with an image and a text among its children.
    std::vector<engine::Ref<engine::GameObject>> RewardList;
    engine::Ref<engine::GameObject> DoubleRewardBtn;
    engine::Ref<MultipleRollingBtn> multipleRollingBtn;
    engine::Ref<engine::CanvasGroup> MultipleBtnCanvas;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::CanvasGroup> CloseBtnCanvas;
    engine::Ref<BattleQuit> battleQuit;
    engine::Ref<ExposureStatistics> _exposureStatistics;

    /// Set by the window: what the opening clip's reward event does.
    std::function<void()> onGetReward;
    std::function<void()> onShowTreasureChest;

    /// Animation event of the opening clip: grants the base reward.
    void OnGetReward();
    /// Fades the multiplier button in over 1 s.
    void ShowMultipleBtnAni();
    /// Shows the chest window.
    void ShowTreasureChest();
    void RemoveAllListen() override;
};
