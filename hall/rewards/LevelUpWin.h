#pragma once

#include <cstdint>
#include <deque>

#include "data/config/PlayerLevelData.h"
#include "framework/ui/UIWindow.h"
#include "hall/rewards/LevelUpBhvr.h"

/// The level-up pop-up: shows the rewards granted when the level rose (releasing the held-back
/// amounts to the top bar by fly effects) and offers them again, doubled, for a video. A level-up
/// that arrives while the pop-up is open or loading waits until it has closed, so every held-back
/// amount is released in turn.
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

    uint32_t NewLevel() const { return mNewLevel; }
    bool IsOnlyGunPos() const { return isOnlyGunPos; }
    size_t QueuedCount() const { return mQueued.size(); }
    LevelUpBhvr* mUIResView() const { return ViewAs<LevelUpBhvr>(); }

private:
    void SetButtonsClickable(bool clickable);
    void OnDoubleVideoSuccess();
    bool IsBusy() const;
    void ShowNextQueued();

    uint32_t mNewLevel = 0;
    Configs::PlayerLevelData mData;
    bool _isBannerShow = false;
    bool isOnlyGunPos = false;
    bool mIsShowing = false;
    std::deque<uint32_t> mQueued;
};
