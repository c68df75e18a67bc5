/*
 * Announces a newly merged gun and pays its unlock rewards once a video has been watched.
 * OnMixUnlockGun, reached by the event registered in Init or by a direct call, stores the gun's id
 * and row and then shows the window. OnShow packs a copy of that row into a fresh VideoOffer,
 * which travels with the video's callback, so a late answer still pays the right gun. The
 * remembered level rise is used last, when a full close opens the level-up pop-up.
 */
#include "hall/rewards/GunUnlockWin.h"

#include <string>

#include "data/config/GameConfigManager.h"
#include "data/player/LogicUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "hall/rewards/LevelUpWin.h"
#include "hall/rewards/RewardPopupsModule.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

const Configs::WeaponData* WeaponRow(uint32_t id)
{
    const GameConfigManager& cfg = GameConfigManager::Instance();
    return cfg.CfgWeapon ? cfg.CfgWeapon->Item(std::to_string(id)) : nullptr;
}

}  // namespace

GunUnlockWin::~GunUnlockWin()
{
    // Unregister gets the same object and method pair as Register in Init. HasInstance comes first
    // so that nothing is called on an event manager that no longer exists.
    if (mListening && EventManger::HasInstance()) {
        EventManger::Instance().Unregister(EventName::EVENT_MIX_UNLOCK_NEXT_GUN,
                                           EventFunc(this, &GunUnlockWin::OnMixUnlockGun));
    }
}

void GunUnlockWin::Init()
{
    UIWindow::Init();
    // A second Init must not register again, or one event would run OnMixUnlockGun twice.
    if (mListening) return;
    EventManger::Instance().Register(EventName::EVENT_MIX_UNLOCK_NEXT_GUN, EventFunc(this, &GunUnlockWin::OnMixUnlockGun));
    mListening = true;
}

void GunUnlockWin::OnSetBehavior()
{
    GunUnlockBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* button = view->SingleBtn.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickSingleBtn(); });
    }
    if (engine::Button* button = view->DoubleBtn.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnClickDoubleBtn(); });
    }
}

void GunUnlockWin::OnMixUnlockGun(const engine::Args& args)
{
    if (args.empty()) return;
    const bool levelRose = engine::ArgBool(args, 1);
    PanelManager* panels = PanelManager::InstanceIfAlive();
    // Pending covers both a view already bound and one still loading, since a repeated call can
    // arrive before the view exists.
    const bool pending = IsBindUI() || (panels && panels->IsLoading(mUIPath));
    // The merge raises the event and then asks the hall hook: the same gun twice is one show.
    if (pending && mUnlockId == engine::ArgUInt(args, 0)) {
        mIsCurLevelUp = mIsCurLevelUp || levelRose;
        return;
    }
    // Another gun replaces the pending one but keeps a level rise already noted: gun 8 with a
    // rise, then gun 9 without, still ends in the level-up pop-up. With nothing pending the flag
    // starts afresh, so a rise from an earlier showing does not leak in.
    mIsCurLevelUp = pending ? (mIsCurLevelUp || levelRose) : levelRose;
    mUnlockId = engine::ArgUInt(args, 0);
    const Configs::WeaponData* row = WeaponRow(mUnlockId);
    mWeaponData = row ? *row : Configs::WeaponData{};
    Show();
}

void GunUnlockWin::OnShow()
{
    UIWindow::OnShow();
    // Each showing gets its own number and its own copy of the row. An earlier video's callback
    // holds the earlier offer, so replacing mOffer here changes neither its gun nor its granted
    // flag.
    mOffer = std::make_shared<VideoOffer>(VideoOffer{++mShowing, mWeaponData, false});
    GunUnlockBhvr* view = mUIResView();
    if (!view) return;
    RewardPopups::PlaySfx(SoundName::Unlock);
    if (::GunPropertyView* property = view->GunPropertyView.Get()) {
        property->isGunUnlockWin = true;
        property->UpdateData(mUnlockId, false);
    }
    // The merged gun is taken to be one id lower: for gun 12 the pictures show gun 11. Without
    // such a row they are left untouched.
    const Configs::WeaponData* prev = WeaponRow(mUnlockId - 1);
    for (const auto& ref : view->PrevImages) {
        if (engine::Image* image = ref.Get(); image && prev) UITools::FillIcon(prev->icon, image, false);
    }
    for (size_t i = 0; i < view->ItemBaseViews.size(); ++i) {
        ItemBaseView* cell = view->ItemBaseViews[i].Get();
        if (!cell) continue;
        if (i < mWeaponData.rewards.size() && i < mWeaponData.num.size()) {
            cell->UpdateData(static_cast<uint32_t>(mWeaponData.rewards[i]), mWeaponData.num[i], false, false);
        } else {
            // Cells beyond the reward list are reset to item 0, or they would keep what an earlier
            // showing put there.
            cell->UpdateData(0, engine::Decimal(0), false, false);
        }
    }
    Fennick::TriggerLevelUpGun(static_cast<int>(mUnlockId));
    // The hide call stands on the left so that it runs even when the flag is already set. The old
    // flag is kept because a second show before OnHide may find no banner left to hide.
    _isBannerShow = RewardPopups::HideShowingBanner() || _isBannerShow;
}

void GunUnlockWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    RewardPopups::ForcePlayIfDue([this] { OnClickDoubleBtn(); });
}

void GunUnlockWin::OnClickDoubleBtn()
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    // The callback holds this offer by shared pointer, so it outlives a later OnShow that puts a
    // new one in mOffer.
    const std::shared_ptr<VideoOffer> offer = mOffer;
    video->ShowVideo(
        EVideoType::GunUnlock, [this, offer] { OnVideoSuccess(offer); }, {}, {}, true);
}

void GunUnlockWin::OnVideoSuccess(const std::shared_ptr<VideoOffer>& offer)
{
    if (!offer || offer->granted) return;
    // Marked before anything is paid, so a second answer for the same offer returns above.
    offer->granted = true;
    // Its own gun's rewards, flying from the button while its showing is up.
    const bool up = offer->showing == mShowing && IsActive() && isCanHide();
    GunUnlockBhvr* view = up ? mUIResView() : nullptr;
    const glm::vec3 from = RewardPopups::WorldPosOf(view ? view->DoubleBtn.Get() : nullptr);
    const Configs::WeaponData& gun = offer->gun;
    for (size_t i = 0; i < gun.rewards.size() && i < gun.num.size(); ++i) {
        const auto id = static_cast<uint32_t>(gun.rewards[i]);
        LogicUtil::AddItem(static_cast<int32_t>(id), gun.num[i], up, from, false);
        RewardPopups::ReportCoins(id, gun.num[i], Fennick::AddCoinMethod::GunUnlock);
    }
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisUnlockGun(gun.rewards, gun.num);
    if (up) Hide();
}

void GunUnlockWin::OnClickSingleBtn()
{
    if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    Hide();
}

void GunUnlockWin::OnHide()
{
    UIWindow::OnHide();
    RewardPopups::RestoreBanner(_isBannerShow);
}

void GunUnlockWin::OnCloseAniComplete()
{
    // Read before the base step, so the decision rests on the value this close began with. A mere
    // hide does not bring up the level-up pop-up.
    const bool wasFull = !mIsOnlyHide;
    UIWindow::OnCloseAniComplete();
    if (!wasFull || !mIsCurLevelUp) return;
    if (LevelUpWin* levelUp = PanelManager::Find<LevelUpWin>()) levelUp->ShowLevelUp();
}
