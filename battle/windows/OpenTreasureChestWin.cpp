/*
 * Takes the chest window from its opening clip to the hand-back to the success window. The end of
 * the clip either starts a forced video or arms the get button. A watched video rolls the reward,
 * passes it to the hall's reward pop-up and hides this window shortly after, and collecting there
 * grants the reward and hands back. Declining skips the roll and hands back directly. The video
 * and delay callbacks carry the number of the showing that started them, so a late one cannot
 * open, arm or hide a later showing.
 */
#include "battle/windows/OpenTreasureChestWin.h"

#include <string>

#include "battle/windows/BattleSuccessWin.h"
#include "collection/economy/BagItem.h"
#include "collection/HallHooks.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "collection/economy/PlayerTreasureChestProxy.h"
#include "data/config/AppConst.h"
#include "data/config/TreasureChestItemType.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

// Asks for a free slot again before each gun, because an earlier gun of the same reward may have
// taken the last one. One reward can therefore be split between the board and the saved list. A
// count of 0 grants nothing.
void GrantSupplyGuns(int count)
{
    if (!GameDB::HasInstance()) return;
    PlayerMixProxy* mix = GameDB::Instance().PlayerMixProxy.get();
    PlayerSupplyProxy* supply = GameDB::Instance().PlayerSupplyProxy.get();
    if (!mix || !supply) return;
    for (int i = 0; i < count; ++i) {
        const uint32_t level = supply->RandomRandomGunId();
        // An arriving gun never takes slot 1 during the first-run guide; with no other slot free
        // it waits on the saved list.
        if (mix->GetArrivalBagPos() == -1) {
            supply->PushSupplyGunCache(level, BagGunBoxType::KongTou);
        } else {
            mix->PushGunBySupply(level, BagGunBoxType::KongTou);
        }
    }
}

}  // namespace

void OpenTreasureChestWin::OnSetBehavior()
{
    OpenTreasureChestBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* b = view->GetButton.Get()) b->onClick.AddListener(this, &OpenTreasureChestWin::OnClickGet);
    if (engine::Button* b = view->CloseButton.Get()) b->onClick.AddListener(this, &OpenTreasureChestWin::OnClickClose);
}

void OpenTreasureChestWin::OnShow()
{
    UIWindow::OnShow();
    // Callbacks left over from the previous showing no longer match this number and drop out.
    ++mShowing;
    isGetReward = false;
    mForced = false;
    mHandedBack = false;
    mVideoPending = false;
    OpenTreasureChestBhvr* view = mUIResView();
    if (!view) return;
    // A tap during the opening clip must not start the video; the end of the clip arms the button.
    view->isCanClickReward = false;
    view->onShowAniComplete = [this] { OnShowAniComplete(); };
    if (engine::Animator* ani = view->Ani.Get()) ani->Play("Openbox", -1, 0.0f);
}

void OpenTreasureChestWin::OnShowAniComplete()
{
    OpenTreasureChestBhvr* view = mUIResView();
    if (!view) return;
    auto video = PlayerVideoProxy::Get();
    if (video && video->IsNeedForceWatch()) {
        view->isCanClickReward = false;
        // Set before the video starts, because its callbacks read it to decide whether the get
        // button must be armed again.
        mForced = true;
        video->ForceWatchOnce();
        AutoGetReward();
        return;
    }
    if (engine::Animator* ani = view->Ani.Get()) ani->Play("Openboxidle");
    view->isCanClickReward = true;
}

void OpenTreasureChestWin::OnClickGet()
{
    OpenTreasureChestBhvr* view = mUIResView();
    // AutoGetReward does not look at mVideoPending itself, so this check is what stops a second
    // tap from starting a second video.
    if (!view || !view->GetCanClickReward() || isGetReward || mVideoPending) return;
    AutoGetReward();
}

void OpenTreasureChestWin::AutoGetReward()
{
    auto video = PlayerVideoProxy::Get();
    if (!video || isGetReward) return;
    // Raised before the call, so a callback that runs inside ShowVideo still leaves it cleared.
    mVideoPending = true;
    const int showing = mShowing;
    video->ShowVideo(
        EVideoType::OpenBoxVideo,
        [this, showing] {
            mVideoPending = false;
            if (showing != mShowing || isGetReward || !IsBindUI()) return;
            // Set before the chest opens: from here on another get or a pending decline does
            // nothing.
            isGetReward = true;
            OpenChest();
            CoroutineUtil::StartDelayExec(0.2f, [this, showing] {
                // The window may have been closed or shown again within the 0.2 seconds, so both
                // are checked once more.
                if (showing == mShowing && IsBindUI()) Hide();
            });
        },
        [this, showing](VideoResult) {
            mVideoPending = false;
            if (showing != mShowing) return;
            // A failed forced video arms the get button, so the chest can still be taken.
            if (mForced) {
                if (OpenTreasureChestBhvr* view = mUIResView()) {
                    view->isCanClickReward = true;
                    if (engine::Animator* ani = view->Ani.Get()) ani->Play("Openboxidle");
                }
            }
        },
        [this, showing] {
            mVideoPending = false;
            if (showing != mShowing || !mForced) return;
            // The forced path left the button off, and without this the player could not try
            // again. In an unforced showing the button is still armed.
            if (OpenTreasureChestBhvr* view = mUIResView()) view->isCanClickReward = true;
        },
        true);
}

// Rolls once and builds both the pop-up's id and count and the deferred grant from that roll. The
// grant captures its values by copy because it runs later, when the player collects.
void OpenTreasureChestWin::OpenChest()
{
    PlayerTreasureChestProxy* chest = GameDB::HasInstance() ? GameDB::Instance().PlayerTreasureChestProxy.get() : nullptr;
    if (!chest) {
        HandBack();
        return;
    }
    const auto [kind, amount] = chest->GetRandomReward();
    uint32_t id = 0;
    engine::Decimal count = amount;
    std::function<void()> collect;
    switch (kind) {
    case TreasureChestItemType::Gold:
    case TreasureChestItemType::Diamond: {
        id = kind == TreasureChestItemType::Gold ? AppConst::GoldId : AppConst::DiamondId;
        collect = [id, amount] { LogicUtil::AddItem(static_cast<int32_t>(id), amount, true, glm::vec3(0.0f), false); };
        break;
    }
    case TreasureChestItemType::Supply: {
        id = AppConst::SupplyGunId;
        const double whole = amount.ToDouble();
        // The fraction is dropped and the count capped before the cast, since a double too large
        // for int has no defined conversion. For example 2.7 gives 2 guns, 0.5 gives none and 5000
        // gives 1000.
        const int guns = whole >= 1.0 ? static_cast<int>(std::min(whole, 1000.0)) : 0;
        collect = [guns] { GrantSupplyGuns(guns); };
        break;
    }
    case TreasureChestItemType::Fx: {
        const int32_t fx = chest->GetUnlockFxId();
        id = static_cast<uint32_t>(fx);
        collect = [fx] {
            // The proxies are looked up again at collection instead of being captured, as the
            // player data may be gone by then.
            if (!GameDB::HasInstance()) return;
            if (PlayerMixProxy* mix = GameDB::Instance().PlayerMixProxy.get()) mix->SetUnlockWeaEff(std::to_string(fx));
            if (auto* c = GameDB::Instance().PlayerTreasureChestProxy.get()) c->RemoveFxIdFromList(fx);
        };
        break;
    }
    case TreasureChestItemType::Pendant: {
        // Picked now and captured, so the attachment shown is the one granted.
        const uint32_t pendant = LogicUtil::GetLevelAndSupplyMountings();
        id = pendant;
        // One attachment is granted, whatever amount was rolled.
        count = engine::Decimal(1);
        collect = [pendant] { LogicUtil::AddMountings({pendant}); };
        break;
    }
    }
    // Paid for by the video: granted once, by the collect, any other hide, or a pause or quit.
    HallHooks::ShowChestReward(id, count, [this, collect] {
        // Empty for a kind the switch does not handle; the buttons still come back.
        if (collect) collect();
        HandBack();
    });
}

void OpenTreasureChestWin::OnClickClose()
{
    if (isGetReward) return;
    const int showing = mShowing;
    UITools::ShowMsgCloseTwoBtn(
        "KEY_TIPS_46",
        [this, showing] {
            CoroutineUtil::StartDelayExec(0.5f, [this, showing] {
                // A video reward may have arrived during the half second, and then the decline
                // must not count or hand back.
                if (showing != mShowing || isGetReward || mHandedBack) return;
                if (IsBindUI()) Hide();
                if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
                HandBack();
            });
        },
        {}, std::nullopt, std::nullopt);
}

// Reached by collecting, by declining and by a missing chest proxy. The flag lets the first of
// them through and holds until the next OnShow.
void OpenTreasureChestWin::HandBack()
{
    if (mHandedBack) return;
    mHandedBack = true;
    if (BattleSuccessWin* success = PanelManager::Find<BattleSuccessWin>()) success->ShowFiveBtnAndCloseBtn();
}
