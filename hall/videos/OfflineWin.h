#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Value.h"
#include "engine/data/Decimal.h"
#include "framework/ui/UIWindow.h"
#include "hall/videos/OfflineBhvr.h"

/// The offline-income pop-up. It pays the gold earned while the game was closed as soon as its
/// opening has ended, whatever the player does next, and offers more for a video: the reward
/// multiplier button (the multiplier drawn on every show) or the plain five-times button. A pop-up
/// that leaves before its opening ended (a close, a video's reward, a hide-all), or a save made
/// meanwhile, pays it then: the end of an interrupted opening never comes.
///
/// One payment per showing: a ShowByReward while the pop-up is open replays the opening for the new
/// absence, whose end pays that absence (the earlier one is paid first if its opening had not ended;
/// the idle economy's stamp moved on with each payment, so nothing is paid twice; the hall-entry
/// queue never calls an open pop-up). One video reward per showing: the plain button does nothing
/// while the multiplied gold is on its way.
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
    /// Pays the offline gold (once per showing), restarts the idle output, reports; then forced play.
    void OnOpenAniComplete() override;
    /// Pays the offline gold when the opening has not yet.
    void OnBeginPlayHideAni() override;
    /// Takes the banner down, then the base step.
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

    /// The offline gold of this showing has been paid.
    bool IsPaid() const { return mIsPaid; }
    /// Pays the offline gold of an open pop-up whose opening has not yet (before a save).
    void SettlePayment();
    OfflineBhvr* mUIResView() const { return ViewAs<OfflineBhvr>(); }

private:
    void PayOffline();
    void GrantMultiplied(const engine::Decimal& amount);
    glm::vec3 DoubleButtonPosition() const;

    bool mIsPaid = false;
    bool mIsVideoGranted = false;
};
