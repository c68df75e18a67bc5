#pragma once

#include <cstdint>
#include <memory>

#include "battle/modes/BattleConfig.h"
#include "battle/windows/BattleSuccessBhvr.h"
#include "engine/data/Decimal.h"
#include "framework/ui/UIWindow.h"

/// The end of every battle that is not a lost level: it credits the base reward with the opening
/// clip, then offers the chest won in the battle or the reward multiplier, and returns to the hall.
class BattleSuccessWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/levelsucsses/levelsucsses"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Top bar away, cover hidden, titles, reward rows and the multiplier, the victory sound.
    void OnShow() override;
    /// The challenge banner goes, the background music comes back.
    void OnHide() override;

    /// Sets the battle's configuration and shows the window.
    void ShowByBattleConfig(std::shared_ptr<BattleConfig> battleConfig);
    /// After the base reward (or the chest): the multiplier button, then the close button.
    void ShowFiveBtnAndCloseBtn();
    /// The opening clip's reward event.
    void OnGetReward();
    void OnClickClose();

    std::shared_ptr<BattleConfig> mBattleConfig;
    bool isGetFiveReward = false;
    uint32_t rewardRatio = 1;

    BattleSuccessBhvr* mUIResView() const { return ViewAs<BattleSuccessBhvr>(); }
    /// The multiplier button was offered in this showing.
    bool IsMultiplierShown() const { return mMultiplierShown; }

private:
    bool IsStagePlay() const;
    void LayoutRewards();
    void FillRow(int row, bool gold, const engine::Decimal& amount);
    void Grant(uint32_t ratio, const glm::vec3& p1, const glm::vec3& p2);
    void OnMultipliedReward();
    void ShowCloseButton(float delay);
    void HideCloseButton();
    void Leave();
    void BackToHall();
    glm::vec3 RowImagePosition(int row) const;

    bool mMultiplierShown = false;
    bool mHasReward = false;
    bool mLeaving = false;
    bool mBaseGranted = false;
    bool mButtonsShown = false;
    /// The chest window was opened and has not handed back yet.
    bool mChestOpen = false;
    /// The leave after the multiplied reward waits for the chest's hand-back.
    bool mLeaveAfterChest = false;
    int mShowing = 0;
};
