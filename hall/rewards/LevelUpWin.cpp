/*
 * Shows level-ups one at a time and offers each level's rewards again for a video. ShowLevelUp
 * either opens the window or queues the level, and a full close or a failed load moves on to the
 * next one through ShowNextQueued. Within a showing, OnShow loads the row and creates the
 * DoubleOffer with the buttons locked, then OnOpenAniComplete unlocks them and starts the fly
 * effects. The doubling video carries its own offer, so its answer depends on neither mData nor
 * mNewLevel.
 */
#include "hall/rewards/LevelUpWin.h"

#include <string>

#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/net/ServerDB.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/PanelManager.h"
#include "hall/rewards/RewardPopupsModule.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/GameStatistics.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

}  // namespace

void LevelUpWin::OnSetBehavior()
{
    LevelUpBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->GetButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickGetButton(); });
    }
}

// The flag alone does not mean busy: with no view bound and none loading, a new level-up may open
// directly. mIsShowing is still needed, because it is cleared before the next one is shown.
bool LevelUpWin::IsBusy() const
{
    if (!mIsShowing) return false;
    if (IsBindUI()) return true;
    PanelManager* panels = PanelManager::InstanceIfAlive();
    return panels && panels->IsLoading(mUIPath);
}

void LevelUpWin::ShowLevelUp()
{
    PlayerBaseProxy* base = Base();
    // The level is read now, not when the window opens. If level 6 is reached while 5 is on
    // screen, 6 is queued and still shows as 6 even when 7 follows. Without player data the level
    // is 0.
    const uint32_t level = base ? base->Level() : 0;
    if (IsBusy()) {
        mQueued.push_back(level);
        return;
    }
    mIsShowing = true;
    mNewLevel = level;
    Show();
}

void LevelUpWin::SetButtonsClickable(bool clickable)
{
    LevelUpBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->GetButton.Get()) button->SetInteractable(clickable);
    if (::FiveRewardView* reward = view->FiveRewardView.Get()) {
        if (engine::Button* button = reward->RewardBtn.Get()) button->SetInteractable(clickable);
    }
}

void LevelUpWin::OnShow()
{
    UIWindow::OnShow();
    LevelUpBhvr* view = mUIResView();
    if (!view) return;
    RewardPopups::PlaySfx(SoundName::LevelUp);
    const GameConfigManager& cfg = GameConfigManager::Instance();
    const Configs::PlayerLevelData* row = cfg.CfgPlayerLevel ? cfg.CfgPlayerLevel->Item(std::to_string(mNewLevel)) : nullptr;
    // A level without a row gets an empty one, so the loops below find no rewards and each cell is
    // cleared.
    mData = row ? *row : Configs::PlayerLevelData{};
    // The offer copies level and row, because both members are overwritten when the next queued
    // level shows.
    mOffer = std::make_shared<DoubleOffer>(DoubleOffer{++mShowing, mNewLevel, mData, false});
    if (engine::Text* text = view->LevelText.Get()) text->SetText(std::to_string(mNewLevel));

    // A bag slot is skipped by the doubling, so when it is the sole reward there is nothing to
    // double and the button is hidden.
    isOnlyGunPos = mData.rewards.size() == 1 && static_cast<uint32_t>(mData.rewards[0]) == AppConst::GunPosId;
    if (engine::GameObject* button = view->DoubleButton.Get()) button->SetActive(!isOnlyGunPos);

    engine::Decimal gold;
    engine::Decimal diamond;
    for (size_t i = 0; i < view->ItemBaseViews.size(); ++i) {
        ItemBaseView* cell = view->ItemBaseViews[i].Get();
        if (!cell) continue;
        if (i < mData.rewards.size()) {
            // A reward without a matching count still gets its cell, with a count of 0; the paying
            // and flying loops stop at the shorter list instead.
            const engine::Decimal count = i < mData.num.size() ? mData.num[i] : engine::Decimal(0);
            cell->UpdateData(static_cast<uint32_t>(mData.rewards[i]), count, false, false);
        } else {
            cell->UpdateData(0, engine::Decimal(0), false, false);
        }
    }
    // Collects the amounts shown on the reward button. Should an id appear twice, the later entry
    // replaces the earlier one; a currency not in the row keeps its default value.
    for (size_t i = 0; i < mData.rewards.size() && i < mData.num.size(); ++i) {
        const auto id = static_cast<uint32_t>(mData.rewards[i]);
        if (id == AppConst::GoldId) gold = mData.num[i];
        if (id == AppConst::DiamondId) diamond = mData.num[i];
    }

    ServerDB::SendBaseInfo();
    if (auto analysis = PlayerAnalysisProxy::Get()) {
        analysis->AnalysisLevelUp(static_cast<int>(mNewLevel), false, mData.rewards, mData.num);
    }
    GameStatistics::TTStatistics::TriggerUpdateLevel(static_cast<int>(mNewLevel));
    if (::FiveRewardView* reward = view->FiveRewardView.Get()) {
        uint32_t diamonds = 0;
        // The button takes diamonds as a 32-bit number, so an amount that does not convert is
        // shown as 0.
        if (!diamond.TryToUInt32(diamonds)) diamonds = 0;
        reward->SetReward([this] { OnClickDoubleButton(); }, gold, diamonds, kDoubleRatio);
    }
    Fennick::TriggerLevelUp(static_cast<int>(mNewLevel));
    // Locked until OnOpenAniComplete, so that a click cannot close the window before the fly
    // effects have started. It comes after SetReward, which sets up the reward button.
    SetButtonsClickable(false);
    _isBannerShow = RewardPopups::HideShowingBanner() || _isBannerShow;
}

void LevelUpWin::OnOpenAniComplete()
{
    SetButtonsClickable(true);
    UIWindow::OnOpenAniComplete();
    LevelUpBhvr* view = mUIResView();
    if (!view) return;
    for (size_t i = 0; i < mData.rewards.size() && i < mData.num.size(); ++i) {
        const auto id = static_cast<uint32_t>(mData.rewards[i]);
        const ItemBaseView* cell = i < view->ItemBaseViews.size() ? view->ItemBaseViews[i].Get() : nullptr;
        // A reward with no cell of its own starts its flight at the world origin, which is what
        // WorldPosOf gives for null.
        const glm::vec3 from = RewardPopups::WorldPosOf(cell);
        if (id == AppConst::GoldId) {
            // The callback captures nothing and looks the player data up again when it runs, so it
            // does not depend on this window or on data that may be gone by then.
            LogicUtil::PlayFlyEffect(CurrentType::Gold, mData.num[i], from, [] {
                if (PlayerBaseProxy* base = Base()) base->ShowFollowUpGold();
            });
        } else if (id == AppConst::DiamondId) {
            LogicUtil::PlayFlyEffect(CurrentType::Diamond, mData.num[i], from, [] {
                if (PlayerBaseProxy* base = Base()) base->ShowFollowUpDiamond();
            });
        }
    }
    // With the double button hidden, a forced video would have nothing to pay out, so it is not
    // asked for.
    if (!isOnlyGunPos) RewardPopups::ForcePlayIfDue([this] { OnClickDoubleButton(); });
}

void LevelUpWin::OnClickDoubleButton()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    const std::shared_ptr<DoubleOffer> offer = mOffer;
    video->ShowVideo(
        EVideoType::LevelUp, [this, offer] { OnDoubleVideoSuccess(offer); }, {}, {}, true);
}

void LevelUpWin::OnDoubleVideoSuccess(const std::shared_ptr<DoubleOffer>& offer)
{
    if (!offer || offer->granted) return;
    offer->granted = true;
    // While its showing is up the double comes on top of the level's rewards, flying from the
    // button; once it has left (those rewards paid) only what makes them twice, with nothing to
    // fly from and no later showing touched.
    const bool up = offer->showing == mShowing && IsActive() && isCanHide();
    LevelUpBhvr* view = up ? mUIResView() : nullptr;
    const ::FiveRewardView* reward = view ? view->FiveRewardView.Get() : nullptr;
    const glm::vec3 from = RewardPopups::WorldPosOf(reward);
    // For a reward of 50 this pays 100 while the showing is up, 150 together with the level's own
    // 50. After the showing has left it pays 50, which makes 100 in all.
    const engine::Decimal times(static_cast<int64_t>(up ? kDoubleRatio : kDoubleRatio - 1));
    const Configs::PlayerLevelData& data = offer->data;
    for (size_t i = 0; i < data.rewards.size() && i < data.num.size(); ++i) {
        const auto id = static_cast<uint32_t>(data.rewards[i]);
        if (id == AppConst::GunPosId) continue;  // a bag slot is not given twice
        const engine::Decimal count = LogicUtil::DecimalMultiply(data.num[i], times);
        LogicUtil::AddItem(static_cast<int32_t>(id), count, up, from, false);
        RewardPopups::ReportCoins(id, count, Fennick::AddCoinMethod::LevelUpDouble);
    }
    if (auto analysis = PlayerAnalysisProxy::Get()) {
        analysis->AnalysisLevelUp(static_cast<int>(offer->level), true, data.rewards, data.num);
    }
    if (up) Hide();
}

void LevelUpWin::OnClickGetButton()
{
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void LevelUpWin::OnHide()
{
    UIWindow::OnHide();
    LogicUtil::TryToStoreReview();
    RewardPopups::RestoreBanner(_isBannerShow);
}

void LevelUpWin::OnCloseAniComplete()
{
    // Read before the base step, as that step may change it. A mere hide leaves the queue waiting.
    const bool wasFull = !mIsOnlyHide;
    UIWindow::OnCloseAniComplete();
    if (!wasFull) return;
    ShowNextQueued();
}

void LevelUpWin::OnViewLoadFailed()
{
    // This level-up cannot be shown; the ones waiting behind it must not wait for another.
    ShowNextQueued();
}

void LevelUpWin::ShowNextQueued()
{
    // Cleared first, so that with an empty queue the next ShowLevelUp opens at once; it is set
    // again below when a waiting level takes over.
    mIsShowing = false;
    if (mQueued.empty()) return;
    const uint32_t level = mQueued.front();
    mQueued.pop_front();
    mIsShowing = true;
    mNewLevel = level;
    Show();
}
