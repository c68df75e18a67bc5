/*
 * Offers a better gun for a video and lets one offer end in at most one of the caller's two
 * actions. ShowByGunId stores the base gun and the actions before showing, OnShow fills both
 * halves from the weapon table, and a click or a forced video leads on to OnVideoSuccess or
 * OnClickCancle. Those two share mActed, so whichever comes first settles the offer and the other
 * returns at once. The banner hidden in OnShow comes back in OnHide.
 */
#include "hall/rewards/FreeGunUpWin.h"

#include <string>

#include "collection/economy/PlayerShopProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/UITools.h"
#include "hall/rewards/RewardPopupsModule.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

void ShowGun(uint32_t id, engine::Image* image, engine::Text* level, engine::Text* name)
{
    const GameConfigManager& cfg = GameConfigManager::Instance();
    const Configs::WeaponData* row = cfg.CfgWeapon ? cfg.CfgWeapon->Item(std::to_string(id)) : nullptr;
    // The level text is the id itself and is set before the row is checked, so gun 7 reads "7"
    // even without a row, while picture and name stay as they were.
    if (level) level->SetText(std::to_string(id));
    if (!row) return;
    if (image) UITools::FillIcon(row->icon, image, false);
    if (name) name->SetText(LanguageUtil::GetLanguage(row->weaponName));
}

}  // namespace

void FreeGunUpWin::OnSetBehavior()
{
    FreeGunUpBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->CancleButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickCancle(); });
    }
    if (engine::Button* button = view->FreeButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickFree(); });
    }
}

void FreeGunUpWin::ShowByGunId(uint32_t baseGunId, Action cancle, Action free)
{
    mBaseGunId = baseGunId;
    mCancleAction = std::move(cancle);
    mFreeAction = std::move(free);
    // A call while the window is active leaves mActed alone, so an offer already settled stays
    // settled.
    if (!IsActive()) mActed = false;
    Show();
}

void FreeGunUpWin::OnShow()
{
    UIWindow::OnShow();
    FreeGunUpBhvr* view = mUIResView();
    if (!view) return;
    RewardPopups::PlaySfx(SoundName::Supply);
    ShowGun(mBaseGunId, view->BaseImage.Get(), view->BaseLevelText.Get(), view->BaseNameText.Get());
    uint32_t up = 0;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerShopProxy) {
        const int32_t target = GameDB::Instance().PlayerShopProxy->GetFreeUpTargetLevel();
        // A target of zero or below becomes 0; casting -1 straight to unsigned would ask for gun
        // 4294967295.
        up = target > 0 ? static_cast<uint32_t>(target) : 0;
    }
    ShowGun(up, view->UpImage.Get(), view->UpLevelText.Get(), view->UpNameText.Get());
    _isBannerShow = RewardPopups::HideShowingBanner() || _isBannerShow;
}

void FreeGunUpWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    RewardPopups::ForcePlayIfDue([this] { OnClickFree(); });
}

void FreeGunUpWin::OnClickFree()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    video->ShowVideo(
        EVideoType::FreeUpGun, [this] { OnVideoSuccess(); }, {}, {}, true);
}

void FreeGunUpWin::OnVideoSuccess()
{
    // A late answer after the offer was declined must not buy the upgrade as well.
    if (mActed) return;
    mActed = true;
    if (mFreeAction) {
        // The copy keeps the callable alive while it runs, even if the action itself calls
        // ShowByGunId and replaces mFreeAction.
        Action free = mFreeAction;
        free();
    }
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisShopFreeUpGun();
    Hide();
}

void FreeGunUpWin::OnClickCancle()
{
    if (mActed) return;
    mActed = true;
    EventManger::Instance().Trigger(EventName::EVENT_GIVEUP_UPGRADE);
    if (mCancleAction) {
        Action cancle = mCancleAction;
        cancle();
    }
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void FreeGunUpWin::OnHide()
{
    UIWindow::OnHide();
    RewardPopups::RestoreBanner(_isBannerShow);
}
