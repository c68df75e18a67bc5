/*
 * Shows the speed-up time left and adds one portion of it for a video or for diamonds.
 * EVENT_SPEED_UP_TIME drives the display through UpdateSlider, which OnShow also calls with the
 * current value. Both ways of adding first check for overflow and, when there is one, go on only
 * from the message's callback.
 */
#include "hall/videos/SpeedUpWin.h"

#include "collection/economy/PlayerSpeedUpProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventName.h"
#include "framework/ui/UITools.h"
#include "sdk/AdTools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

PlayerSpeedUpProxy* SpeedUp()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerSpeedUpProxy.get() : nullptr;
}

PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

bool WouldOverflow()
{
    PlayerSpeedUpProxy* speed = SpeedUp();
    // Anything above zero means one more portion does not fit whole. A missing proxy counts as no
    // overflow.
    return speed && speed->PushWillOverflow(1) > 0.0;
}

bool CanPay()
{
    PlayerBaseProxy* base = Base();
    return base && base->CanCostDiamond(AppConst::BuySpeedUpCost);
}

}  // namespace

UIWindow::ListenMap SpeedUpWin::ListenEvents()
{
    return {{EventName::EVENT_SPEED_UP_TIME, EventFunc(this, &SpeedUpWin::UpdateSlider)}};
}

void SpeedUpWin::OnSetBehavior()
{
    SpeedUpBhvr* view = mUIResView();
    if (!view) return;
    auto bind = [this](engine::Button* button, void (SpeedUpWin::*handler)()) {
        if (!button) return;
        button->onClick.AddListener(this, handler);
    };
    bind(view->BgButton.Get(), &SpeedUpWin::OnClickClose);
    bind(view->CloseButton.Get(), &SpeedUpWin::OnClickClose);
    bind(view->BuyButton.Get(), &SpeedUpWin::OnClickBuy);
    bind(view->DoubleButton.Get(), &SpeedUpWin::OnClickDouble);
    if (engine::Slider* slider = view->TimeSlider.Get()) {
        slider->SetMinValue(0.0f);
        // The range is in seconds, so UpdateSlider can pass the remaining time on without scaling
        // it.
        slider->SetMaxValue(static_cast<float>(AppConst::SpeedUpMaxTime));
    }
}

void SpeedUpWin::OnShow()
{
    UIWindow::OnShow();
    PlayerSpeedUpProxy* speed = SpeedUp();
    // Filled in directly, so the bar is right before the next time event arrives; without the
    // proxy it shows zero.
    UpdateSlider({speed ? speed->RemainingSecond() : 0.0});
    AdTools::ShowBanner(EBannerType::AddSpeed);
}

void SpeedUpWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    auto video = PlayerVideoProxy::Get();
    if (!video || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting one clears the declined count.
    video->ForceWatchOnce();
    // Goes through the button's handler, so a forced video still asks about overflow first.
    OnClickDouble();
}

void SpeedUpWin::UpdateSlider(const engine::Args& args)
{
    SpeedUpBhvr* view = mUIResView();
    if (!view) return;
    const double seconds = engine::ArgDouble(args, 0);
    if (engine::Slider* slider = view->TimeSlider.Get()) slider->SetValueWithoutNotify(static_cast<float>(seconds));
    if (engine::Text* text = view->TimeText.Get()) {
        // The cast drops the fraction: 59.9 seconds reach the text as 59, while the slider keeps
        // 59.9.
        text->SetText(DateTimeUtil::SecondToStringNoDay(static_cast<int>(seconds), DateTimeUtil::TimeLanguage::Symbol,
                                                        DateTimeUtil::TimePrecision::Second));
    }
}

void SpeedUpWin::OnClickDouble()
{
    if (WouldOverflow()) {
        UITools::ShowMsgClose(
            "SpeedUpOverflow", [this] { PlayVideo(); }, nullptr);
        return;
    }
    PlayVideo();
}

void SpeedUpWin::PlayVideo()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    // Captures nothing and looks the proxy up again when it runs, so the reward does not depend on
    // this window still being open.
    video->ShowVideo(EVideoType::SpeedUp, [] {
        if (PlayerSpeedUpProxy* speed = SpeedUp()) speed->HandlePushTime(1, false, false);
    });
}

void SpeedUpWin::OnClickBuy()
{
    // Checked before the overflow question, so a player who cannot pay is not asked to confirm a
    // purchase that would then be refused.
    if (!CanPay()) {
        UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
        return;
    }
    if (WouldOverflow()) {
        UITools::ShowMsgClose(
            "SpeedUpOverflow", [this] { Buy(); }, nullptr);
        return;
    }
    Buy();
}

void SpeedUpWin::Buy()
{
    // The confirm may come long after the tap: the diamonds are counted again when taken.
    PlayerBaseProxy* base = Base();
    PlayerSpeedUpProxy* speed = SpeedUp();
    // Both proxies are required before anything changes, so time is not added without a charge,
    // nor diamonds taken without time.
    if (!base || !speed) return;
    if (!CanPay()) {
        UITools::ShowToastByKey(ErrorCode::DiamondTooLittle);
        return;
    }
    speed->HandlePushTime(1, true, false);
    base->CostDiamond(AppConst::BuySpeedUpCost);
    // Reported after CostDiamond, so the balance sent is read once the price has been taken.
    Fennick::TriggerCostCoins(Fennick::CoinType::Gem, static_cast<double>(AppConst::BuySpeedUpCost),
                              Fennick::CostCoinMethod::SpeedUp, static_cast<double>(base->RealDiamond()));
}

void SpeedUpWin::OnClickClose()
{
    // The backdrop and the close button both lead here, so either one counts as a declined video.
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void SpeedUpWin::OnHide()
{
    // Takes down the banner OnShow put up; the banner type must match in both places.
    AdTools::HideBanner(EBannerType::AddSpeed);
    UIWindow::OnHide();
}
