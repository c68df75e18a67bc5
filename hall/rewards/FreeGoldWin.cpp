/*
 * Offers gold for watching a video, within a limited number of uses. OnShow works out the amount
 * and puts it in a fresh VideoOffer; a click, or a forced play after the opening animation, hands
 * that offer to the video callback. OnVideoSuccess then uses up one free use, pays the gold and
 * reports it. The shared offer and the showing counter keep a late answer tied to the showing that
 * started it.
 */
#include "hall/rewards/FreeGoldWin.h"

#include <algorithm>

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "engine/data/Format.h"
#include "framework/util/StringUtil.h"
#include "hall/rewards/RewardPopupsModule.h"
#include "sdk/AdTools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

void SetGroup(engine::CanvasGroup* group, bool shown)
{
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    // An invisible group that still blocked raycasts could catch clicks meant for what lies
    // beneath it.
    group->blocksRaycasts = shown;
}

}  // namespace

void FreeGoldWin::OnSetBehavior()
{
    FreeGoldBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->CloseButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickClose(); });
    }
    if (engine::Button* button = view->FreeButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickFree(); });
    }
}

int FreeGoldWin::Remaining() const
{
    int used = 0;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerFreeGoldProxy) {
        used = static_cast<int>(GameDB::Instance().PlayerFreeGoldProxy->AlreadUseTime());
    }
    // More uses than the limit still give 0: with a limit of 5 and 7 used, 5 - 7 = -2 is raised to
    // 0.
    return std::max(0, AppConst::FreeGoldTotalFreeCnt - used);
}

void FreeGoldWin::OnShow()
{
    UIWindow::OnShow();
    FreeGoldBhvr* view = mUIResView();
    if (!view) return;
    // Reset first, so without the proxy the window shows 0 rather than the previous showing's
    // amount.
    mFreeGoldValue = engine::Decimal(0);
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        mFreeGoldValue = mix.GetGunBuyCostOnlyGold(mix.GetMaxFreeGoldGun(), true);
    }
    // A new object each time: a video still running from an earlier showing keeps its own gold and
    // granted flag.
    mOffer = std::make_shared<VideoOffer>(VideoOffer{++mShowing, mFreeGoldValue, false});
    if (engine::Text* text = view->GoldValueText.Get()) text->SetText(StringUtil::FormatNumberToString(mFreeGoldValue));
    const int remaining = Remaining();
    if (engine::Text* text = view->CntText.Get()) {
        text->SetText(engine::Format("{0}/{1}", remaining, AppConst::FreeGoldTotalFreeCnt));
    }
    const bool canUse = remaining > 0;
    SetGroup(view->FreeButtonCanvasGroup.Get(), canUse);
    SetGroup(view->DisButtonCanvasGroup.Get(), !canUse);
    if (canUse) {
        if (ExposureStatistics* exposure = view->_exposureStatistics.Get()) exposure->SendExposureAfterUIShow();
    }
    AdTools::ShowBanner(EBannerType::FreeGold);
}

void FreeGoldWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    // A forced video with no use left would play for nothing.
    if (Remaining() > 0) RewardPopups::ForcePlayIfDue([this] { OnClickFree(); });
}

void FreeGoldWin::OnClickFree()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    const std::shared_ptr<VideoOffer> offer = mOffer;
    video->ShowVideo(
        EVideoType::ExchangeGold, [this, offer] { OnVideoSuccess(offer); }, {}, {}, true);
}

void FreeGoldWin::OnVideoSuccess(const std::shared_ptr<VideoOffer>& offer)
{
    if (!offer || offer->granted) return;
    // Set before paying, so a repeated success for the same offer pays nothing more.
    offer->granted = true;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerFreeGoldProxy) {
        GameDB::Instance().PlayerFreeGoldProxy->UseFreeCnt();
    }
    // Its own gold, flying from the button while its showing is up.
    const bool up = offer->showing == mShowing && IsActive() && isCanHide();
    // If showing 3's video answers while mShowing is 4, up is false: the gold is still paid, but
    // no view is used and the newer window stays open.
    FreeGoldBhvr* view = up ? mUIResView() : nullptr;
    const glm::vec3 from = RewardPopups::WorldPosOf(view ? view->FreeButton.Get() : nullptr);
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), offer->gold, up, from, false);
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisShopFreeGold(offer->gold);
    RewardPopups::ReportCoins(AppConst::GoldId, offer->gold, Fennick::AddCoinMethod::FreeGold);
    if (up) Hide();
}

void FreeGoldWin::OnClickClose()
{
    // Closing by this button is counted as not watching; the close after a successful video calls
    // Hide directly and skips the count.
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void FreeGoldWin::OnHide()
{
    AdTools::HideBanner(EBannerType::FreeGold);
    UIWindow::OnHide();
}
