#include "hall/videos/OfflineWin.h"

#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "sdk/AdTools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

double GoldBalance()
{
    PlayerBaseProxy* base = Base();
    return base ? base->RealGold().ToDouble() : 0.0;
}

void PlaySupplySound()
{
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->Play(SoundName::Supply);
}

/// Credits offline gold and reports it: the absence (which also restarts the idle output) or a
/// video's gold. Held back from the counter when the pop-up's coins show it.
PendingGrants::Grant OfflineGold(const engine::Decimal& amount, bool isAbsence)
{
    return [amount, isAbsence](PendingGrants::Moment moment) {
        LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), amount, false, glm::vec3(0.0f),
                           moment == PendingGrants::Moment::Shown);
        auto analysis = PlayerAnalysisProxy::Get();
        if (isAbsence) {
            if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) GameDB::Instance().PlayerMixProxy->GetOffline();
            if (analysis) analysis->AnalysisOfflineReward(amount);
            Fennick::TriggerGetCoins(Fennick::CoinType::Gold, amount.ToDouble(), Fennick::AddCoinMethod::Offline,
                                     GoldBalance());
        } else {
            if (analysis) analysis->AnalysisOfflineRewardDouble(amount);
            Fennick::TriggerGetCoins(Fennick::CoinType::Gold, amount.ToDouble(), Fennick::AddCoinMethod::OfflineDouble,
                                     GoldBalance());
        }
    };
}

void FlyGold(const engine::Decimal& amount, const glm::vec3& from)
{
    LogicUtil::PlayFlyEffect(CurrentType::Gold, amount, from, [] {
        if (PlayerBaseProxy* base = Base()) base->ShowFollowUpGold();
    });
}

}  // namespace

void OfflineWin::OnSetBehavior()
{
    OfflineBhvr* view = mUIResView();
    if (!view) return;
    // The multiplier is a shared part placed in the view; its button and result face are inside it.
    if (!view->multipleRollingBtn) {
        view->multipleRollingBtn = engine::Ref<MultipleRollingBtn>(view->GetComponentInChildren<MultipleRollingBtn>(true));
    }
    if (!view->MultipleResultText && view->multipleRollingBtn) {
        if (engine::Transform* face = view->multipleRollingBtn->transform()->Find("State3/MultipleResultText")) {
            view->MultipleResultText = engine::Ref<engine::Text>(face->gameObject()->GetComponent<engine::Text>());
        }
    }
    for (engine::Button* button : {view->BgButton.Get(), view->CloseButton.Get()}) {
        if (!button) continue;
        button->onClick.AddListener(this, &OfflineWin::OnClickClose);
    }
    if (engine::Button* button = view->DoubleButton.Get()) {
        button->onClick.AddListener(this, &OfflineWin::OnClickVideo);
    }
}

void OfflineWin::ShowByReward(const engine::Args& param)
{
    ShowByReward(engine::ArgDecimal(param, 0), engine::ArgDecimal(param, 1));
}

void OfflineWin::ShowByReward(const engine::Decimal& reward, const engine::Decimal& seconds)
{
    mRewardValue = reward;
    mOfflineTime = seconds;
    DecideBase();
    if (IsActive()) {
        // A new absence while the pop-up is open: its opening plays again and pays this amount.
        OnShow();
    } else {
        Show();
    }
}

void OfflineWin::DecideBase()
{
    // The earlier absence is paid before this one replaces it.
    SettleBase();
    mBaseShown = false;
    mBaseTicket = PendingGrants::Add(OfflineGold(mRewardValue, true));
}

void OfflineWin::SettleBase()
{
    PendingGrants::Take(mBaseTicket, PendingGrants::Moment::Settled);
}

void OfflineWin::OnShow()
{
    UIWindow::OnShow();
    ++mShowing;
    // A multiplied gold of the showing before is credited before this one is set up.
    PendingGrants::Take(mVideoTicket, PendingGrants::Moment::Settled);
    mVideoTicket = 0;
    mVideoShown = false;
    mOffer = std::make_shared<VideoOffer>(VideoOffer{mShowing, mRewardValue, false});
    OfflineBhvr* view = mUIResView();
    if (!view) return;
    PlaySupplySound();
    if (engine::Text* text = view->OfflineThreeCostText.Get()) text->SetText(std::to_string(AppConst::ThreeOfflineCost));
    if (engine::Text* text = view->OfflineTimeText.Get()) {
        const double seconds = mOfflineTime.ToDouble();
        text->SetText(DateTimeUtil::SecondToStringNoDay(static_cast<int>(seconds), DateTimeUtil::TimeLanguage::Symbol,
                                                        DateTimeUtil::TimePrecision::Mutant));
    }
    if (engine::Text* text = view->OfflineRewardText.Get()) text->SetText(StringUtil::FormatNumberToString(mRewardValue));
    AdTools::ShowBanner(EBannerType::Offline);

    rewardRatio = MultipleRollingBtn::GetRandomMultipleNum(EVideoType::Offline);
    if (engine::Text* text = view->MultipleResultText.Get()) text->SetText(MultipleRollingBtn::MultipleLabel(rewardRatio));
    if (MultipleRollingBtn* button = view->multipleRollingBtn.Get()) {
        const std::shared_ptr<VideoOffer> offer = mOffer;
        const uint32_t ratio = rewardRatio;
        button->mVideoWatchedCb = [this, offer, ratio] { return OnVideoWatched(offer, ratio); };
        button->mBtnClickCb = [this] { ShowMultiplied(); };
        button->mVideoType = EVideoType::Offline;
        button->mAfterVideoCb = [this] { isCanClickClose = false; };
        button->AddListeners();
        button->SetRewardDetail(mRewardValue, 0);
        button->ShowBtnState1();
        button->PlayBlinkAni();
    }
    isCanClickClose = true;
}

void OfflineWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    if (!mBaseShown) {
        mBaseShown = true;
        PendingGrants::Take(mBaseTicket);
        // The coins rise from the earned amount on the pop-up towards the gold counter.
        OfflineBhvr* view = mUIResView();
        engine::Text* amount = view ? view->OfflineRewardText.Get() : nullptr;
        FlyGold(mRewardValue, amount ? amount->transform()->position() : glm::vec3(0.0f));
    }
    auto video = PlayerVideoProxy::Get();
    OfflineBhvr* view = mUIResView();
    if (!video || !view || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting one clears the declined count.
    video->ForceWatchOnce();
    if (MultipleRollingBtn* button = view->multipleRollingBtn.Get()) button->ShowMultipleRollingBtn(true);
}

void OfflineWin::OnBeginPlayHideAni()
{
    SettleBase();
}

glm::vec3 OfflineWin::DoubleButtonPosition() const
{
    OfflineBhvr* view = mUIResView();
    engine::Button* button = view ? view->DoubleButton.Get() : nullptr;
    return button ? button->transform()->position() : glm::vec3(0.0f);
}

bool OfflineWin::OnVideoWatched(const std::shared_ptr<VideoOffer>& offer, uint32_t ratio)
{
    // One video reward per showing, whichever button earned it.
    if (!offer || offer->granted) return false;
    offer->granted = true;
    if (offer->showing == mShowing && IsActive() && isCanHide()) {
        // On top of the base, shown by the pop-up; in the ledger until then.
        PendingGrants::Take(mVideoTicket, PendingGrants::Moment::Settled);
        mVideoAmount = LogicUtil::DecimalMultiply(offer->base, engine::Decimal(ratio));
        mVideoTicket = PendingGrants::Add(OfflineGold(mVideoAmount, false));
        return true;
    }
    // The showing left with its base paid: only what brings the total to the multiplied amount.
    if (ratio > 1) {
        const engine::Decimal rest = LogicUtil::DecimalMultiply(offer->base, engine::Decimal(ratio - 1));
        OfflineGold(rest, false)(PendingGrants::Moment::Settled);
    }
    return false;
}

void OfflineWin::ShowMultiplied()
{
    if (mVideoShown || mVideoTicket == 0) return;
    mVideoShown = true;
    PendingGrants::Take(mVideoTicket);
    FlyGold(mVideoAmount, DoubleButtonPosition());
    Hide();
}

void OfflineWin::OnClickVideo()
{
    auto video = PlayerVideoProxy::Get();
    if (!video || !isCanClickClose) return;  // the multiplied gold is already on its way
    const std::shared_ptr<VideoOffer> offer = mOffer;
    video->ShowVideo(EVideoType::Offline, [this, offer] {
        if (OnVideoWatched(offer, kDoubleButtonRatio)) ShowMultiplied();
    });
}

void OfflineWin::OnClickClose()
{
    if (!isCanClickClose) return;
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void OfflineWin::OnHide()
{
    AdTools::HideBanner(EBannerType::Offline);
    // Whatever closed the pop-up, what it decided is paid: the absence, a video's gold whose
    // strip never ended.
    SettleBase();
    PendingGrants::Take(mVideoTicket, PendingGrants::Moment::Settled);
    UIWindow::OnHide();
}
