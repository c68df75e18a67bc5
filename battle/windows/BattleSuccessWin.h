#pragma once

#include <cstdint>
#include <memory>

#include "battle/modes/BattleConfig.h"
#include "battle/windows/BattleSuccessBhvr.h"
#include "engine/data/Decimal.h"
#include "framework/services/PendingGrants.h"
#include "framework/ui/UIWindow.h"

/// The end of every battle that is not a lost level: it credits the base reward with the opening
/// clip, then offers the chest won in the battle or the reward multiplier, and returns to the hall.
///
/// The base reward is decided with the battle (ShowByBattleConfig) and a watched multiplier video's
/// reward when its answer comes: each waits in the ledger of pending grants, so a save made before
/// the clip or the strip shows it holds it, and the clip and the strip only show it. A multiplier
/// video answering after the window has left (the base paid) brings the total to the multiplied
/// amount instead of adding it on top.
class BattleSuccessWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/levelsucsses/levelsucsses"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    /// Top bar away, cover hidden, titles, reward rows and the multiplier, the victory sound.
    void OnShow() override;
    /// The challenge banner goes, the background music comes back.
    void OnHide() override;

    /// Sets the battle's configuration, decides its base reward and shows the window.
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

private:
    /// What one showing's multiplier offers: the base it multiplies, the ratio, one reward.
    struct MultiplierOffer {
        int showing = 0;
        engine::Decimal gold;
        uint32_t diamonds = 0;
        uint32_t ratio = 1;
        bool granted = false;
    };

    bool IsStagePlay() const;
    /// The battle's base reward goes into the ledger (an earlier showing's is paid first).
    void DecideBaseReward();
    void LayoutRewards();
    void FillRow(int row, bool gold, const engine::Decimal& amount);
    /// The coins of a reward flying from p1 (gold) and p2 (diamonds; p1 when there is no gold).
    void ShowCoins(const engine::Decimal& gold, uint32_t diamonds, const glm::vec3& p1, const glm::vec3& p2);
    /// A multiplier video of offer was watched: true lets the strip roll (the reward waits in the
    /// ledger for it, or was taken already), false when the window had left (what is owed was
    /// credited).
    bool OnMultiplierWatched(const std::shared_ptr<MultiplierOffer>& offer);
    void OnMultipliedReward();
    void ShowCloseButton(float delay);
    void HideCloseButton();
    void Leave();
    void BackToHall();
    glm::vec3 RowImagePosition(int row) const;

    bool mMultiplierShown = false;
    bool mHasReward = false;
    bool mBaseDecided = false;
    PendingGrants::Ticket mBaseTicket = 0;
    engine::Decimal mBaseGold;
    uint32_t mBaseDiamonds = 0;
    PendingGrants::Ticket mMultipliedTicket = 0;
    engine::Decimal mMultipliedGold;
    uint32_t mMultipliedDiamonds = 0;
    std::shared_ptr<MultiplierOffer> mOffer;
    bool mLeaving = false;
    bool mBaseGranted = false;
    bool mButtonsShown = false;
    /// The chest window was opened and has not handed back yet.
    bool mChestOpen = false;
    /// The leave after the multiplied reward waits for the chest's hand-back.
    bool mLeaveAfterChest = false;
    int mShowing = 0;
};
