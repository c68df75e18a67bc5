/*
 * Pays out a won stage battle or a finished challenge and leads back to the hall. The base reward
 * is decided and put into PendingGrants early; the opening clip's event takes it and plays the
 * coins, and a second later the chest window or the buttons follow. A multiplier video watched in
 * time adds a second grant, taken when the button reports the multiplied reward. Hiding settles
 * both tickets, so payment does not depend on the clip or the strip reaching its end. mShowing
 * tells delayed steps and video answers whether their showing is over.
 */
#include "battle/windows/BattleSuccessWin.h"

#include "battle/modes/PlayerBattleProxy.h"
#include "battle/windows/BattleResult.h"
#include "battle/windows/OpenTreasureChestWin.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/data/Format.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/canvas/UiAnimation.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "sdk/AdTools.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

void ShowTopBar()
{
    if (UIWindow* bar = PanelManager::FindByName("TopPlayerInfoWin")) bar->Show();
}

/// Credits a battle's reward and reports it (as the balance before it): the base, or a
/// multiplied reward. Held back from the counters when the window's coins show it.
PendingGrants::Grant BattleReward(const engine::Decimal& gold, uint32_t diamonds, bool multiplied)
{
    // The amounts are copied into the grant, so it pays what was decided even if the battle's own
    // counts change before it runs. The battle is looked up only then; without one the items are
    // still added, just not reported.
    return [gold, diamonds, multiplied](PendingGrants::Moment moment) {
        // For Shown the counters wait for ShowCoins, whose callbacks bring them up; a grant paid
        // at another moment has no coins to wait for and must not be held.
        const bool held = moment == PendingGrants::Moment::Shown;
        const bool hasGold = gold > engine::Decimal();
        if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) {
            if (hasGold) battle->GoldSendInfo(gold, multiplied);
            if (diamonds != 0) battle->DiamondSendInfo(engine::Decimal(static_cast<int64_t>(diamonds)), multiplied);
        }
        if (hasGold) LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), gold, false, glm::vec3(0.0f), held);
        if (diamonds != 0) {
            LogicUtil::AddItem(static_cast<int32_t>(AppConst::DiamondId), engine::Decimal(static_cast<int64_t>(diamonds)),
                               false, glm::vec3(0.0f), held);
        }
    };
}

engine::Decimal Times(const engine::Decimal& amount, uint32_t ratio)
{
    return LogicUtil::DecimalMultiply(amount, engine::Decimal(static_cast<int64_t>(ratio)));
}

void SetGroup(engine::CanvasGroup* group, float alpha, bool touches)
{
    if (!group) return;
    // A fade still running would go on writing alpha over the value set here.
    engine::Tweens::Kill(group);
    group->alpha = alpha;
    group->blocksRaycasts = touches;
    group->interactable = touches;
}

}  // namespace

void BattleSuccessWin::OnSetBehavior()
{
    BattleSuccessBhvr* view = mUIResView();
    if (!view) return;
    // The multiplier is a shared part placed in the view; its button is found inside it.
    if (!view->multipleRollingBtn) {
        view->multipleRollingBtn = engine::Ref<MultipleRollingBtn>(view->GetComponentInChildren<MultipleRollingBtn>(true));
    }
    if (engine::Button* b = view->CloseBtn.Get()) b->onClick.AddListener(this, &BattleSuccessWin::OnClickClose);
}

void BattleSuccessWin::ShowByBattleConfig(std::shared_ptr<BattleConfig> battleConfig)
{
    mBattleConfig = std::move(battleConfig);
    // Decided with the battle: a save before the opening clip reaches it holds it.
    DecideBaseReward();
    Show();
}

void BattleSuccessWin::DecideBaseReward()
{
    // What an earlier showing still holds goes out first (never expected: it leaves first).
    PendingGrants::Take(mBaseTicket, PendingGrants::Moment::Settled);
    PendingGrants::Take(mMultipliedTicket, PendingGrants::Moment::Settled);
    // Zeroed because Add below runs only for a real reward: a battle without one must not keep an
    // old ticket number.
    mBaseTicket = 0;
    mMultipliedTicket = 0;
    mBaseDecided = true;
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    mBaseGold = battle ? battle->GetGoldReward(1) : engine::Decimal();
    mBaseDiamonds = battle ? battle->GetDiamondReward(1) : 0;
    if (mBaseGold > engine::Decimal() || mBaseDiamonds != 0) {
        mBaseTicket = PendingGrants::Add(BattleReward(mBaseGold, mBaseDiamonds, false));
    }
}

bool BattleSuccessWin::IsStagePlay() const
{
    // A missing config counts as stage play, which means the stage texts and clip, the stage kind
    // of video and no challenge banner.
    return !mBattleConfig || mBattleConfig->GamePlayType() == GamePlayType::Stage;
}

void BattleSuccessWin::OnShow()
{
    UIWindow::OnShow();
    ++mShowing;
    // A window opened by a plain Show has decided nothing yet. OnHide clears the flag, so the next
    // showing decides anew.
    if (!mBaseDecided) DecideBaseReward();
    mMultiplierShown = false;
    mHasReward = false;
    mLeaving = false;
    mBaseGranted = false;
    mButtonsShown = false;
    mChestOpen = false;
    mLeaveAfterChest = false;
    isGetFiveReward = false;
    if (UIWindow* bar = PanelManager::FindByName("TopPlayerInfoWin"); bar && bar->IsActive()) bar->Hide();
    BattleSuccessBhvr* view = mUIResView();
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (!view || !battle) return;
    // Set before the clip is played below, because the clip's reward event reaches the window
    // through it.
    view->onGetReward = [this] { OnGetReward(); };
    if (BattleQuit* quit = view->battleQuit.Get()) quit->ShowLoadImage(false);
    // Touches are on from the start because ShowMultipleBtnAni later raises only the alpha.
    SetGroup(view->MultipleBtnCanvas.Get(), 0.0f, true);
    HideCloseButton();
    const bool stage = IsStagePlay();
    if (stage) {
        if (engine::Text* t = view->StageText.Get()) {
            t->SetText(engine::Format(LanguageUtil::GetLanguage("KEY_STAGE"), battle->CurStage()));
        }
        if (engine::Text* t = view->TitleText.Get()) t->SetText(LanguageUtil::GetLanguage("KEY_RESULT_TITLE_STAGE"));
        if (engine::Text* t = view->EncourageText.Get()) t->SetText(LanguageUtil::GetLanguage("KEY_Levelfinish_tips_1"));
    } else {
        if (engine::Text* t = view->StageText.Get()) {
            t->SetText(engine::Format(LanguageUtil::GetLanguage("KEY_SCORE_NUMBER"), battle->BattleScore));
        }
        if (engine::CanvasGroup* g = view->StageTextCanvasGroup.Get()) g->alpha = 1.0f;
        if (engine::Text* t = view->TitleText.Get()) t->SetText(LanguageUtil::GetLanguage("KEY_RESULT_TITLE_CHALLENGE"));
        if (engine::Text* t = view->EncourageText.Get()) t->SetText(LanguageUtil::GetLanguage("KEY_Levelfinish_tips_2"));
    }
    engine::Animator* animator = view->GetComponent<engine::Animator>();
    if (stage) {
        // Takes back the mark BattleLevelFailedWin sets on a loss; a challenge leaves it as it is.
        battle->isPrevGameLevelFail = false;
        if (GameDB::Instance().PlayerBaseProxy) GameDB::Instance().PlayerBaseProxy->RandomNextLevelIsGoldMode();
        if (animator) animator->Play("Levelsucsses", -1, 0.0f);
    } else {
        if (animator) animator->Play("Levelsucsses_challenge", -1, 0.0f);
        AdTools::ShowBanner(EBannerType::ChallengeFailed);
    }
    LayoutRewards();
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->Play(SoundName::Victory);
    battle->FinishGameSendInfo();
}

void BattleSuccessWin::FillRow(int row, bool gold, const engine::Decimal& amount)
{
    BattleSuccessBhvr* view = mUIResView();
    if (!view || row >= static_cast<int>(view->RewardList.size())) return;
    engine::GameObject* go = view->RewardList[static_cast<size_t>(row)].Get();
    if (!go) return;
    go->SetActive(true);
    if (auto* image = go->GetComponentInChildren<engine::Image>(true)) {
        UITools::FillIcon(gold ? AppConst::GoldIcon : AppConst::DiamondIcon, image, false);
    }
    if (auto* text = go->GetComponentInChildren<engine::Text>(true)) {
        text->SetText(
            engine::Format(LanguageUtil::GetLanguage("KEY_REWARD_NUMBER"), StringUtil::FormatNumberToString(amount)));
    }
}

void BattleSuccessWin::LayoutRewards()
{
    BattleSuccessBhvr* view = mUIResView();
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (!view || !battle) return;
    const bool level = mBattleConfig && mBattleConfig->gameType == BattleConfig::GameType::Stage_Level;
    // These amounts fill the rows and the multiplier offer; the base grant has its own amounts
    // from DecideBaseReward. A level battle shows the stage's success gold and a fixed number of
    // diamonds, other battles their own gold and diamond counts.
    const engine::Decimal gold = level ? battle->GetStageSuccessGold() : battle->BattleGold;
    const uint32_t diamonds = level ? PlayerBattleProxy::StageRewardDiamond : battle->BattleDiamond;
    for (auto& row : view->RewardList) {
        if (engine::GameObject* go = row.Get()) go->SetActive(false);
    }
    const bool hasGold = gold > engine::Decimal();
    const bool hasDiamond = diamonds != 0;
    // Moves the first row in height only, keeping the x and z it already has.
    auto placeRow0 = [&](float y) {
        if (view->RewardList.empty() || !view->RewardList[0]) return;
        engine::Transform* t = view->RewardList[0]->transform();
        glm::vec3 p = t->localPosition();
        t->SetLocalPosition(glm::vec3(p.x, y, p.z));
    };
    // A level battle fills both rows even when an amount is zero. Otherwise a lone reward, gold or
    // diamonds, takes the first row, which then sits at -20 instead of 40 because no second row
    // follows below.
    if (level || (hasGold && hasDiamond)) {
        FillRow(0, true, gold);
        FillRow(1, false, engine::Decimal(diamonds));
        placeRow0(40.0f);
    } else if (hasGold) {
        FillRow(0, true, gold);
        placeRow0(-20.0f);
    } else if (hasDiamond) {
        FillRow(0, false, engine::Decimal(diamonds));
        placeRow0(-20.0f);
    }
    mHasReward = level || hasGold || hasDiamond;
    if (engine::GameObject* button = view->DoubleRewardBtn.Get()) button->SetActive(mHasReward);
    // With nothing to multiply no offer is made, and mMultiplierShown stays false so that leaving
    // is not counted as a declined video.
    if (!mHasReward) return;
    const EVideoType kind = IsStagePlay() ? EVideoType::StageReward : EVideoType::ChallengeReward;
    rewardRatio = MultipleRollingBtn::GetRandomMultipleNum(kind);
    mMultiplierShown = true;
    if (ExposureStatistics* exposure = view->_exposureStatistics.Get()) exposure->SendRewardExposureAfterUIShow();
    battle->MultipleRewardRatio = rewardRatio;
    // The button's callback shares this offer, which carries its own amounts, ratio and showing. A
    // video that answers after the window has left, or has been shown again with other rewards, is
    // therefore still worked out from the right figures.
    mOffer = std::make_shared<MultiplierOffer>(MultiplierOffer{mShowing, gold, diamonds, rewardRatio, false});
    if (MultipleRollingBtn* button = view->multipleRollingBtn.Get()) {
        const int showing = mShowing;
        const std::shared_ptr<MultiplierOffer> offer = mOffer;
        button->mVideoWatchedCb = [this, offer] { return OnMultiplierWatched(offer); };
        button->SetMultipleRollingBtn(
            kind, [this] { OnMultipliedReward(); }, gold, diamonds,
            [this, showing] {
                // The video was watched: the close button goes for good.
                if (showing != mShowing) return;
                HideCloseButton();
            });
        button->mVideoFailCb = [this, showing] {
            // A forced video that failed must still leave the player a way out.
            if (showing == mShowing && !mLeaving && !isGetFiveReward) ShowCloseButton(0.0f);
        };
        button->ShowBtnState1();
    }
}

glm::vec3 BattleSuccessWin::RowImagePosition(int row) const
{
    BattleSuccessBhvr* view = mUIResView();
    // A missing row or image gives the origin, so the coins have a start point in any case.
    if (!view || row >= static_cast<int>(view->RewardList.size())) return glm::vec3(0.0f);
    engine::GameObject* go = view->RewardList[static_cast<size_t>(row)].Get();
    auto* image = go ? go->GetComponentInChildren<engine::Image>(true) : nullptr;
    return image ? image->transform()->position() : glm::vec3(0.0f);
}

void BattleSuccessWin::OnGetReward()
{
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    // mBaseGranted keeps a clip event that fires twice in one showing from playing the coins and
    // starting the delayed step again.
    if (!battle || mBaseGranted || !IsBindUI()) return;
    mBaseGranted = true;
    // With no base reward there are no coins to wait for, so the close button is offered without
    // the one-second pause.
    if (!(mBaseGold > engine::Decimal()) && mBaseDiamonds == 0) {
        ShowCloseButton(0.5f);
        return;
    }
    // Credited here unless a save already did; either way the coins show it.
    ShowTopBar();
    PendingGrants::Take(mBaseTicket);
    ShowCoins(mBaseGold, mBaseDiamonds, RowImagePosition(0), RowImagePosition(1));
    const int showing = mShowing;
    // After the wait the window may have been hidden, shown anew or be on its way out; neither the
    // chest nor the buttons may come up then.
    CoroutineUtil::StartDelayExec(1.0f, [this, showing] {
        if (showing != mShowing || !IsBindUI() || mLeaving) return;
        PlayerBattleProxy* b = PlayerBattleProxy::Current();
        if (b && b->isGetTreasureChestInGame) {
            if (BattleSuccessBhvr* view = mUIResView()) {
                // While this is set, OnMultipliedReward puts its leave off; ShowFiveBtnAndCloseBtn
                // clears it and makes up for the leave.
                mChestOpen = true;
                view->onShowTreasureChest = [] {
                    if (auto* chest = PanelManager::Find<OpenTreasureChestWin>()) chest->Show();
                };
                view->ShowTreasureChest();
            }
        } else {
            ShowFiveBtnAndCloseBtn();
        }
    });
}

void BattleSuccessWin::ShowCoins(const engine::Decimal& gold, uint32_t diamonds, const glm::vec3& p1, const glm::vec3& p2)
{
    const bool hasGold = gold > engine::Decimal();
    if (hasGold) {
        LogicUtil::PlayFlyEffect(CurrentType::Gold, gold, p1, [] {
            if (auto base = GameDB::Instance().PlayerBaseProxy) base->ShowFollowUpGold();
        });
    }
    if (diamonds != 0) {
        // Outside a level battle, diamonds that come alone are laid out in the first row, so
        // without gold they fly from p1; next to gold they fly from p2.
        LogicUtil::PlayFlyEffect(CurrentType::Diamond, engine::Decimal(static_cast<int64_t>(diamonds)), hasGold ? p2 : p1,
                                 [] {
                                     if (auto base = GameDB::Instance().PlayerBaseProxy) base->ShowFollowUpDiamond();
                                 });
    }
}

// Judges a watched video by its offer. In the offer's own showing the reward goes into the ledger
// and true is returned; once that showing is over or leaving, the rest is paid directly and false
// is returned.
bool BattleSuccessWin::OnMultiplierWatched(const std::shared_ptr<MultiplierOffer>& offer)
{
    if (!offer) return false;
    if (offer->showing != mShowing || !IsActive() || mLeaving) {
        // The window left with the base paid: only what brings the total to the multiplied amount.
        if (offer->granted || offer->ratio <= 1) return false;
        offer->granted = true;
        // An offer of 100 gold at ratio 3 adds 200 here, which makes 300 with a base of 100. It is
        // paid as Settled because no coins are shown for it.
        BattleReward(Times(offer->gold, offer->ratio - 1), offer->diamonds * (offer->ratio - 1),
                     true)(PendingGrants::Moment::Settled);
        return false;
    }
    // A second video of the same offer rolls too, and is then told the reward was multiplied.
    if (offer->granted) return true;
    offer->granted = true;
    if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->isGetDoubleReward = true;
    // On top of the base; in the ledger while the strip rolls.
    mMultipliedGold = Times(offer->gold, offer->ratio);
    mMultipliedDiamonds = offer->diamonds * offer->ratio;
    // OnMultipliedReward takes this ticket, or OnHide does if the window closes before that.
    mMultipliedTicket = PendingGrants::Add(BattleReward(mMultipliedGold, mMultipliedDiamonds, true));
    return true;
}

void BattleSuccessWin::ShowFiveBtnAndCloseBtn()
{
    BattleSuccessBhvr* view = mUIResView();
    mChestOpen = false;
    if (mLeaveAfterChest) {
        // The multiplied reward came while the chest was open: the leave waited for it.
        mLeaveAfterChest = false;
        Leave();
        return;
    }
    // mButtonsShown lets the buttons come in once per showing, however often this is reached.
    if (!view || mLeaving || mButtonsShown) return;
    mButtonsShown = true;
    if (!mHasReward) {
        ShowCloseButton(0.5f);
        return;
    }
    MultipleRollingBtn* button = view->multipleRollingBtn.Get();
    auto video = PlayerVideoProxy::Get();
    if (video && video->IsNeedForceWatch()) {
        // The forced path brings in no close button: a multiplied reward leaves by itself, and a
        // failed video shows the button through mVideoFailCb.
        video->ForceWatchOnce();
        if (button) button->ShowMultipleRollingBtn(true);
        view->ShowMultipleBtnAni();
        return;
    }
    if (button) button->ShowMultipleRollingBtn(false);
    view->ShowMultipleBtnAni();
    ShowCloseButton(0.5f);
}

void BattleSuccessWin::ShowCloseButton(float delay)
{
    BattleSuccessBhvr* view = mUIResView();
    engine::CanvasGroup* group = view ? view->CloseBtnCanvas.Get() : nullptr;
    if (!group) return;
    engine::Tweens::Kill(group);
    group->alpha = 0.0f;
    // OnClickClose reads blocksRaycasts as the sign that closing is allowed, so a tap counts from
    // now on, even before the delay and the fade are over.
    group->blocksRaycasts = true;
    group->interactable = true;
    auto fade = engine::UiTweens::Fade(group, 1.0f, 1.0f);
    if (delay > 0.0f) fade->SetDelay(delay);
}

void BattleSuccessWin::HideCloseButton()
{
    BattleSuccessBhvr* view = mUIResView();
    SetGroup(view ? view->CloseBtnCanvas.Get() : nullptr, 0.0f, false);
}

void BattleSuccessWin::OnMultipliedReward()
{
    // Set by the first multiplied reward of this showing; a repeat gets the message and no second
    // round of coins or leave.
    if (isGetFiveReward) {
        UITools::ShowToastByKey("KEY_TIPS_44");
        return;
    }
    BattleSuccessBhvr* view = mUIResView();
    PlayerBattleProxy* battle = PlayerBattleProxy::Current();
    if (!view || !battle) return;
    ShowTopBar();
    isGetFiveReward = true;
    MultipleRollingBtn* button = view->multipleRollingBtn.Get();
    auto at = [](const engine::Ref<engine::Image>& image) {
        return image ? image->transform()->position() : glm::vec3(0.0f);
    };
    // Credited here unless a save already did; either way the coins show it.
    PendingGrants::Take(mMultipliedTicket);
    ShowCoins(mMultipliedGold, mMultipliedDiamonds, button ? at(button->Reward1Image) : glm::vec3(0.0f),
              button ? at(button->Reward2Image) : glm::vec3(0.0f));
    const int showing = mShowing;
    // No close button is needed after a multiplied reward: the window leaves by itself 2.5 seconds
    // after the coins start.
    CoroutineUtil::StartDelayExec(2.5f, [this, showing] {
        if (showing != mShowing) return;
        // Never leave the chest window (or its reward pop-up) over the hall: its hand-back leaves.
        if (mChestOpen) {
            mLeaveAfterChest = true;
            return;
        }
        Leave();
    });
}

void BattleSuccessWin::OnClickClose()
{
    BattleSuccessBhvr* view = mUIResView();
    engine::CanvasGroup* group = view ? view->CloseBtnCanvas.Get() : nullptr;
    // HideCloseButton turns the touches off, so a click that still arrives is refused here. A view
    // without the close group lets the click through.
    if (group && !group->blocksRaycasts) return;
    Leave();
}

void BattleSuccessWin::Leave()
{
    BattleSuccessBhvr* view = mUIResView();
    if (!view || mLeaving) return;
    BattleQuit* quit = view->battleQuit.Get();
    if (!quit) return;
    // Marked only after the cover is found: without it no reload would bring the player home, and
    // a set flag would refuse every later close.
    mLeaving = true;
    HideCloseButton();
    quit->ShowLoading([this] { BackToHall(); });
}

void BattleSuccessWin::BackToHall()
{
    // The cover repeats its action on later scene reports too, so only a bound window that can
    // still be hidden goes on from here.
    if (!IsBindUI() || !isCanHide()) return;
    // Read before ReturnToHall hides the window, so the count below rests on how this showing
    // ended.
    const bool declined = mMultiplierShown && !isGetFiveReward;
    BattleResult::ReturnToHall(this, [] {
        if (PlayerBattleProxy* battle = PlayerBattleProxy::Current()) battle->QuitGamePlaySendInfo();
        EventManger::Instance().Trigger(EventName::EVENT_BATTLE_RETURN_HALL);
    });
    // Counted between the close and the hall: a declined offer only when the multiplier was shown.
    if (declined) {
        if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    }
}

void BattleSuccessWin::OnHide()
{
    // Whatever closed the window, what it decided is paid: a base its clip never reached, a
    // multiplied reward whose strip never ended.
    PendingGrants::Take(mBaseTicket, PendingGrants::Moment::Settled);
    // The tickets keep their numbers after a normal payout, so both calls rely on Take paying a
    // ticket no more than once.
    PendingGrants::Take(mMultipliedTicket, PendingGrants::Moment::Settled);
    mBaseDecided = false;
    UIWindow::OnHide();
    // Matches OnShow, which puts this banner up only for a challenge.
    if (!IsStagePlay()) AdTools::HideBanner(EBannerType::ChallengeFailed);
    if (SoundManager* sound = SoundManager::InstanceIfAlive()) sound->ContinueBacksound();
}
