#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Value.h"
#include "engine/data/Decimal.h"
#include "framework/services/PendingGrants.h"
#include "framework/ui/UIWindow.h"
#include "hall/videos/OfflineBhvr.h"

/// The offline-income pop-up. It pays the gold earned while the game was closed as soon as its
/// opening has ended, whatever the player does next, and offers more for a video: the reward
/// multiplier button (the multiplier drawn on every show) or the plain five-times button.
///
/// The absence is a pending grant from the moment it is shown: the opening's end pays it with its
/// coins, and a pop-up that leaves before (a close, a video's reward, a hide-all), or a save made
/// meanwhile, pays it then; the end of an interrupted opening never comes. A watched multiplier
/// video's gold is a pending grant too while the strip rolls.
///
/// One payment per showing: a ShowByReward while the pop-up is open replays the opening for the new
/// absence, whose end pays that absence (the earlier one is paid first if its opening had not ended;
/// the idle economy's stamp moved on with each payment, so nothing is paid twice; the hall-entry
/// queue never calls an open pop-up). One video reward per showing, whichever button earned it: in
/// the multiplied amount on top of the base while the showing is up, and after it has left (the
/// base paid; a video answering late) only what brings the total to the multiplied amount.
class OfflineWin : public UIWindow {
public:
    /// Fixed multiplier of the plain video button.
    static constexpr uint32_t kDoubleButtonRatio = 5;

    std::string UIPath() override { return "Builds/lixianjingli/lixianjingli"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires the close buttons and the video button.
    void OnSetBehavior() override;
    /// Texts, the banner and a fresh multiplier on the button; the close buttons work again.
    void OnShow() override;
    /// Pays the offline gold with its coins (once per showing); then forced play.
    void OnOpenAniComplete() override;
    /// Pays the offline gold when the opening has not yet.
    void OnBeginPlayHideAni() override;
    /// Takes the banner down, pays what is still pending, then the base step.
    void OnHide() override;

    /// [offline gold, offline seconds] as decimals: shows the pop-up, or replays an open one with
    /// the new amount, paid again when the replayed opening ends.
    void ShowByReward(const engine::Args& param);
    void ShowByReward(const engine::Decimal& reward, const engine::Decimal& seconds);

    /// Declines the offer and closes, only while the close buttons work.
    void OnClickClose();
    /// The plain video: five times the offline gold on top.
    void OnClickVideo();

    engine::Decimal mRewardValue;
    engine::Decimal mOfflineTime;
    /// The multiplier drawn for this showing.
    uint32_t rewardRatio = 1;
    /// The close buttons work (false from a successful multiplier video to the close).
    bool isCanClickClose = true;

    /// The offline gold of the last showing has been paid.
    bool IsPaid() const { return mBaseTicket != 0 && !PendingGrants::IsPending(mBaseTicket); }
    OfflineBhvr* mUIResView() const { return ViewAs<OfflineBhvr>(); }

private:
    /// What one showing offers its videos: its absence's gold, one video reward.
    struct VideoOffer {
        int showing = 0;
        engine::Decimal base;
        bool granted = false;
    };

    /// The showing's absence goes into the ledger (the last one's is paid first).
    void DecideBase();
    /// Pays the absence now if it is still pending (nothing shows it).
    void SettleBase();
    /// A video of offer was watched: true while its showing is up (the multiplied gold waits in
    /// the ledger for the pop-up to show it), false when it came late (what is owed was credited).
    bool OnVideoWatched(const std::shared_ptr<VideoOffer>& offer, uint32_t ratio);
    /// The multiplied gold's coins, then the pop-up closes.
    void ShowMultiplied();
    glm::vec3 DoubleButtonPosition() const;

    PendingGrants::Ticket mBaseTicket = 0;
    PendingGrants::Ticket mVideoTicket = 0;
    engine::Decimal mVideoAmount;
    bool mBaseShown = false;
    bool mVideoShown = false;
    int mShowing = 0;
    std::shared_ptr<VideoOffer> mOffer;
};
