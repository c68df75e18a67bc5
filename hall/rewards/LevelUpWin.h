#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "data/config/PlayerLevelData.h"
#include "framework/ui/UIWindow.h"
#include "hall/rewards/LevelUpBhvr.h"

/// The level-up pop-up: shows the rewards granted when the level rose (releasing the held-back
/// amounts to the top bar by fly effects) and offers them again, doubled, for a video. A level-up
/// that arrives while the pop-up is open or loading waits until it has closed, so every held-back
/// amount is released in turn. A doubling video belongs to the showing that offered it: one
/// answering after that showing left (its level's rewards paid) brings that level's rewards to
/// twice, and leaves a later showing alone.
class LevelUpWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/levelup/levelup"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires the get button.
    void OnSetBehavior() override;
    /// The base step, then the level, the cells, the reward button, the reports and the banner.
    void OnShow() override;
    /// Enables the buttons, releases the held-back rewards, forces the video when due.
    void OnOpenAniComplete() override;
    /// The base step, then a store-review chance and the banner back.
    void OnHide() override;
    /// The base step, then the next waiting level-up.
    void OnCloseAniComplete() override;
    /// The view could not be made: the next waiting level-up shows instead.
    void OnViewLoadFailed() override;

    /// Opens the pop-up for the player's current level (or queues it while one is open).
    void ShowLevelUp();
    /// Declines the doubled reward and closes.
    void OnClickGetButton();
    /// The reward button: the doubling video.
    void OnClickDoubleButton();

    /// The doubled rewards come on top of the level's own.
    static constexpr uint32_t kDoubleRatio = 2;

    uint32_t NewLevel() const { return mNewLevel; }
    bool IsOnlyGunPos() const { return isOnlyGunPos; }
    size_t QueuedCount() const { return mQueued.size(); }
    LevelUpBhvr* mUIResView() const { return ViewAs<LevelUpBhvr>(); }

private:
    /// What one showing's doubling video is for: its level's row, one doubled reward.
    struct DoubleOffer {
        int showing = 0;
        uint32_t level = 0;
        Configs::PlayerLevelData data;
        bool granted = false;
    };

    void SetButtonsClickable(bool clickable);
    void OnDoubleVideoSuccess(const std::shared_ptr<DoubleOffer>& offer);
    bool IsBusy() const;
    void ShowNextQueued();

    uint32_t mNewLevel = 0;
    Configs::PlayerLevelData mData;
    bool _isBannerShow = false;
    bool isOnlyGunPos = false;
    bool mIsShowing = false;
    std::deque<uint32_t> mQueued;
    int mShowing = 0;
    std::shared_ptr<DoubleOffer> mOffer;
};
