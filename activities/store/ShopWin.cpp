/*
 * Runs the shop window: its two tabs, their dots, the banner and the free-gun video. OnShow brings
 * the dots up to date, and OnOpenAniComplete selects the gun tab, fills its list and may start the
 * video by itself. Later tab changes arrive through the toggle listeners, each of which shows its
 * own list and refills it. Closing empties both lists, and closing by button while a gun is on
 * offer also feeds the count of declined videos. ForceWatchFreeGunVideo is static and shared with
 * the gun rows.
 */
#include "activities/store/ShopWin.h"

#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "framework/services/EventName.h"
#include "sdk/AdTools.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"
#include "sdk/video/PlayerVideoProxy.h"

namespace {

GameDB* Db()
{
    return GameDB::HasInstance() ? &GameDB::Instance() : nullptr;
}

// 0 stands for no offer, and also for a missing database or shop proxy.
uint32_t FreeGunId()
{
    GameDB* db = Db();
    return db && db->PlayerShopProxy ? db->PlayerShopProxy->FreeGunId() : 0;
}

}  // namespace

UIWindow::ListenMap ShopWin::ListenEvents()
{
    return {{EventName::EVENT_CREATE_FREE_GUN, EventFunc(this, &ShopWin::OnCreateFreeGun)},
            {EventName::EVENT_PRIVILEGE_CHANGE, EventFunc(this, &ShopWin::OnPrivilegeChange)}};
}

void ShopWin::OnSetBehavior()
{
    ShopBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->CloseBtn.Get(), view->BgButton.Get()}) {
        if (button) button->onClick.AddListener(this, &ShopWin::OnClickClose);
    }
    if (engine::Toggle* toggle = view->ShopToggle.Get()) {
        toggle->onValueChanged.AddListener([this](bool on) { OnShopToggle(on); });
    }
    if (engine::Toggle* toggle = view->PrivilegeToggle.Get()) {
        toggle->onValueChanged.AddListener([this](bool on) { OnPrivilegeToggle(on); });
    }
}

void ShopWin::OnShow()
{
    UIWindow::OnShow();
    // Both handlers are called by hand so the dots show the present state at once, without waiting
    // for the next event.
    OnCreateFreeGun({});
    OnPrivilegeChange({});
    AdTools::ShowBanner(EBannerType::Shop);
}

void ShopWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    ShopBhvr* view = mUIResView();
    if (!view) return;
    // Every opening starts on the gun tab.
    if (engine::Toggle* toggle = view->ShopToggle.Get()) toggle->SetIsOnWithoutNotify(true);
    if (engine::Toggle* toggle = view->PrivilegeToggle.Get()) toggle->SetIsOnWithoutNotify(false);
    // The toggles were set without notifying, so their listeners did not run; this call fills the
    // list exactly once, even if the tab was already on.
    OnShopToggle(true);
    const uint32_t freeGun = FreeGunId();
    auto video = PlayerVideoProxy::Get();
    if (freeGun == 0 || !video || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting one clears the declined count the rule reads.
    video->ForceWatchOnce();
    ForceWatchFreeGunVideo(freeGun, nullptr);
}

void ShopWin::OnCreateFreeGun(const engine::Args&)
{
    ShopBhvr* view = mUIResView();
    if (!view) return;
    const bool offered = FreeGunId() != 0;
    if (engine::GameObject* dot = view->GunTip.Get()) dot->SetActive(offered);
    // Runs for each event that arrives while an offer stands, not only for the first.
    if (offered) SendExposureStatistics();
}

void ShopWin::OnPrivilegeChange(const engine::Args&)
{
    ShopBhvr* view = mUIResView();
    if (!view) return;
    GameDB* db = Db();
    const bool canBuy = db && db->PlayerPrivilegeProxy && db->PlayerPrivilegeProxy->CanBuySomePrivilege();
    if (engine::GameObject* dot = view->PrivilegeTip.Get()) dot->SetActive(canBuy);
}

void ShopWin::ShowList(bool gunTab)
{
    ShopBhvr* view = mUIResView();
    if (!view) return;
    if (engine::LoopVerticalScrollRect* list = view->ShopScroll.Get()) list->gameObject()->SetActive(gunTab);
    if (engine::LoopVerticalScrollRect* list = view->PrivilegeScroll.Get()) list->gameObject()->SetActive(!gunTab);
}

// The tab being turned off needs no work: the handler of the one turned on swaps the lists.
void ShopWin::OnShopToggle(bool isActive)
{
    if (!isActive) return;
    ShopBhvr* view = mUIResView();
    GameDB* db = Db();
    if (!view || !db || !db->PlayerMixProxy) return;
    ShowList(true);
    engine::LoopVerticalScrollRect* list = view->ShopScroll.Get();
    if (!list) return;
    // The list opens at the free gun or six places before the index equal to the best level. Free
    // gun 12 gives index 11, its own row; best gun 10 gives index 4, which is gun 5; best gun 3
    // gives -3, raised to 0 below.
    const uint32_t freeGun = FreeGunId();
    // Signed: below gun 7 the best-gun rule would wrap.
    int64_t first =
        freeGun != 0 ? static_cast<int64_t>(freeGun) - 1 : static_cast<int64_t>(db->PlayerMixProxy->MyGunMaxLevel()) - 6;
    if (first < 0) first = 0;
    // The count is set before the refill, which builds its rows against it.
    list->SetTotalCount(static_cast<int>(db->PlayerMixProxy->GunMaxLevel()));
    list->RefillCells(static_cast<int>(first));
}

void ShopWin::OnPrivilegeToggle(bool isActive)
{
    if (!isActive) return;
    ShopBhvr* view = mUIResView();
    if (!view) return;
    ShowList(false);
    engine::LoopVerticalScrollRect* list = view->PrivilegeScroll.Get();
    if (!list) return;
    const auto& table = GameConfigManager::Instance().CfgPrivilege;
    // A missing privilege table leaves an empty list.
    list->SetTotalCount(table ? static_cast<int>(table->Count()) : 0);
    list->RefillCells(0);
}

void ShopWin::SendExposureStatistics()
{
    ShopBhvr* view = mUIResView();
    if (ExposureStatistics* exposure = view ? view->_exposureStatistics.Get() : nullptr) {
        exposure->SendExposureAfterUIShow();
    }
}

// Serves the close button and the backdrop alike. The decline is counted before hiding, and it is
// this count that decides whether a later opening starts the video by itself.
void ShopWin::OnClickClose()
{
    if (FreeGunId() != 0) {
        if (auto video = PlayerVideoProxy::Get()) video->AddDidNotWatchCnt();
    }
    Hide();
}

void ShopWin::OnBeginPlayHideAni()
{
    UIWindow::OnBeginPlayHideAni();
    ShopBhvr* view = mUIResView();
    if (!view) return;
    for (engine::LoopVerticalScrollRect* list : {view->ShopScroll.Get(), view->PrivilegeScroll.Get()}) {
        if (!list) continue;
        // A count of 0 followed by a refill drops the rows; the next opening or tab change sets
        // the real count again.
        list->SetTotalCount(0);
        list->RefillCells(0);
    }
}

void ShopWin::OnHide()
{
    AdTools::HideBanner(EBannerType::Shop);
    UIWindow::OnHide();
}

// The reward callback captures the gun id by value and no window, so it still works if the shop
// has closed during the video.
void ShopWin::ForceWatchFreeGunVideo(uint32_t gunId, Action callback)
{
    auto video = PlayerVideoProxy::Get();
    if (!video) return;
    video->ShowVideo(
        EVideoType::FreeGun,
        [gunId, callback] {
            // The database is fetched anew when the video ends; without it nothing is granted or
            // reported.
            GameDB* db = Db();
            if (!db) return;
            // The offer is used up before the callback runs, so the row that redraws there reads
            // the state after the grant.
            if (db->PlayerShopProxy) db->PlayerShopProxy->UseFreeGun();
            if (db->PlayerMixProxy) db->PlayerMixProxy->PushGunByShopFree(gunId);
            if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisShopFreeGun();
            // The window's own call passes no callback, so an empty one is allowed.
            if (callback) callback();
            Fennick::TriggerShopTrade(Fennick::ShopType::Gun, std::to_string(gunId), Fennick::CommonMethod::Ad, 0.0);
        },
        {}, {}, true);
}
