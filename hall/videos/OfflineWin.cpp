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
    if (IsActive()) {
        // A new absence while the pop-up is open: its opening plays again and pays this amount,
        // once the earlier absence is paid.
        SettlePayment();
        mIsPaid = false;
        OnShow();
    } else {
        Show();
    }
}

void OfflineWin::OnShow()
{
    UIWindow::OnShow();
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
        button->mBtnClickCb = [this] {
            engine::Decimal amount = LogicUtil::DecimalMultiply(mRewardValue, engine::Decimal(rewardRatio));
            GrantMultiplied(amount);
        };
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
    if (!mIsPaid) PayOffline();
    auto video = PlayerVideoProxy::Get();
    OfflineBhvr* view = mUIResView();
    if (!video || !view || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting one clears the declined count.
    video->ForceWatchOnce();
    if (MultipleRollingBtn* button = view->multipleRollingBtn.Get()) button->ShowMultipleRollingBtn(true);
}

void OfflineWin::SettlePayment()
{
    if (IsActive() && !mIsPaid) PayOffline();
}

void OfflineWin::OnBeginPlayHideAni()
{
    SettlePayment();
}

void OfflineWin::PayOffline()
{
    mIsPaid = true;
    // The coins rise from the earned amount on the pop-up towards the gold counter.
    OfflineBhvr* view = mUIResView();
    engine::Text* amount = view ? view->OfflineRewardText.Get() : nullptr;
    const glm::vec3 from = amount ? amount->transform()->position() : glm::vec3(0.0f);
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), mRewardValue, true, from, false);
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) GameDB::Instance().PlayerMixProxy->GetOffline();
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisOfflineReward(mRewardValue);
    Fennick::TriggerGetCoins(Fennick::CoinType::Gold, mRewardValue.ToDouble(), Fennick::AddCoinMethod::Offline,
                             GoldBalance());
}

glm::vec3 OfflineWin::DoubleButtonPosition() const
{
    OfflineBhvr* view = mUIResView();
    engine::Button* button = view ? view->DoubleButton.Get() : nullptr;
    return button ? button->transform()->position() : glm::vec3(0.0f);
}

void OfflineWin::GrantMultiplied(const engine::Decimal& amount)
{
    // One video reward per showing, whichever button earned it.
    if (mIsVideoGranted) return;
    mIsVideoGranted = true;
    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), amount, true, DoubleButtonPosition(), false);
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisOfflineRewardDouble(amount);
    Fennick::TriggerGetCoins(Fennick::CoinType::Gold, amount.ToDouble(), Fennick::AddCoinMethod::OfflineDouble,
                             GoldBalance());
    Hide();
}

void OfflineWin::OnClickVideo()
{
    auto video = PlayerVideoProxy::Get();
    if (!video || !isCanClickClose) return;  // the multiplied gold is already on its way
    video->ShowVideo(EVideoType::Offline, [this] {
        GrantMultiplied(LogicUtil::DecimalMultiply(mRewardValue, engine::Decimal(kDoubleButtonRatio)));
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
    UIWindow::OnHide();
    mIsPaid = false;
    mIsVideoGranted = false;
}
