/*
 * Connects the reward pop-ups to the rest of the program and holds the helpers they share.
 * RegisterRewardPopupTypes describes the view classes to reflection and gives the registry a
 * factory for each window. InstallRewardPopupHooks fills the hall's hook table, where a call goes
 * to the window if it is found and otherwise to a matching fallback. The RewardPopups functions
 * cover sound, the banner, forced videos, fly-effect origins and coin reports; the banner pair
 * relies on a flag that the calling window keeps between show and hide.
 */
#include "hall/rewards/RewardPopupsModule.h"

#include <memory>
#include <string>

#include "collection/viewer/GunPropertyView.h"
#include "collection/HallHooks.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/NumberText.h"
#include "engine/reflect/Reflect.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/WindowRegistry.h"
#include "hall/rewards/CommonRewardWin.h"
#include "hall/rewards/FreeGoldWin.h"
#include "hall/rewards/FreeGunUpWin.h"
#include "hall/rewards/GunUnlockWin.h"
#include "hall/rewards/LevelUpWin.h"
#include "sdk/AdTools.h"
#include "sdk/video/PlayerVideoProxy.h"

void RegisterRewardPopupTypes()
{
    // The static flag makes a repeated call do nothing, so types and factories are registered once
    // per run.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    Reflect<CommonRewardBhvr>("CommonRewardBhvr")
        .Base<UIBehavior>()
        .Field("ItemBaseViews", &CommonRewardBhvr::ItemBaseViews)
        .Field("GetButton", &CommonRewardBhvr::GetButton)
        .Field("BoxObj", &CommonRewardBhvr::BoxObj)
        .Field("ani", &CommonRewardBhvr::ani)
        .Field("ParticleCanvasGroup", &CommonRewardBhvr::ParticleCanvasGroup)
        .Field("BoxRewardName", &CommonRewardBhvr::BoxRewardName)
        .Field("MountingsExtraButton", &CommonRewardBhvr::MountingsExtraButton)
        .Field("MountingsExtraObj", &CommonRewardBhvr::MountingsExtraObj)
        .Field("MountingsExtraWhiteTag", &CommonRewardBhvr::MountingsExtraWhiteTag)
        .Field("MountingsExtraGreenTag", &CommonRewardBhvr::MountingsExtraGreenTag)
        .Field("MountingsExtraCntText", &CommonRewardBhvr::MountingsExtraCntText);
    Reflect<LevelUpBhvr>("LevelUpBhvr")
        .Base<UIBehavior>()
        .Field("ItemBaseViews", &LevelUpBhvr::ItemBaseViews)
        .Field("GetButton", &LevelUpBhvr::GetButton)
        .Field("LevelText", &LevelUpBhvr::LevelText)
        .Field("DoubleButton", &LevelUpBhvr::DoubleButton)
        .Field("FiveRewardView", &LevelUpBhvr::FiveRewardView)
        .Method("OnBlinkBtn", &LevelUpBhvr::OnBlinkBtn);
    // This one is a panel inside a view rather than a window's view, hence the UIComponent base.
    // GunUnlockBhvr below refers to it through a field of the same name.
    Reflect<GunPropertyView>("GunPropertyView")
        .Base<UIComponent>()
        .Field("Icon", &GunPropertyView::Icon)
        .Field("ModelImage", &GunPropertyView::ModelImage)
        .Field("IconBtn", &GunPropertyView::IconBtn)
        .Field("LevelText", &GunPropertyView::LevelText)
        .Field("GunNameText", &GunPropertyView::GunNameText)
        .Field("GunOutPutText", &GunPropertyView::GunOutPutText)
        .Field("ShangHaiSlider", &GunPropertyView::ShangHaiSlider)
        .Field("ShangHaiText", &GunPropertyView::ShangHaiText)
        .Field("SheSuSlider", &GunPropertyView::SheSuSlider)
        .Field("SheSuText", &GunPropertyView::SheSuText)
        .Field("RongLiangSlider", &GunPropertyView::RongLiangSlider)
        .Field("RongLiangText", &GunPropertyView::RongLiangText)
        .Field("JingZhunDuSlider", &GunPropertyView::JingZhunDuSlider)
        .Field("JingZhuDuText", &GunPropertyView::JingZhuDuText)
        .Field("HuanDanSuDuSlider", &GunPropertyView::HuanDanSuDuSlider)
        .Field("HuanDanSuDuText", &GunPropertyView::HuanDanSuDuText)
        .Field("GunTypeText", &GunPropertyView::GunTypeText)
        .Field("isGunUnlockWin", &GunPropertyView::isGunUnlockWin);
    Reflect<GunUnlockBhvr>("GunUnlockBhvr")
        .Base<UIBehavior>()
        .Field("SingleBtn", &GunUnlockBhvr::SingleBtn)
        .Field("DoubleBtn", &GunUnlockBhvr::DoubleBtn)
        .Field("GunPropertyView", &GunUnlockBhvr::GunPropertyView)
        .Field("ItemBaseViews", &GunUnlockBhvr::ItemBaseViews)
        .Field("PrevImages", &GunUnlockBhvr::PrevImages);
    Reflect<FreeGoldBhvr>("FreeGoldBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &FreeGoldBhvr::CloseButton)
        .Field("FreeButton", &FreeGoldBhvr::FreeButton)
        .Field("GoldValueText", &FreeGoldBhvr::GoldValueText)
        .Field("CntText", &FreeGoldBhvr::CntText)
        .Field("FreeButtonCanvasGroup", &FreeGoldBhvr::FreeButtonCanvasGroup)
        .Field("DisButtonCanvasGroup", &FreeGoldBhvr::DisButtonCanvasGroup)
        .Field("_exposureStatistics", &FreeGoldBhvr::_exposureStatistics);
    Reflect<FreeGunUpBhvr>("FreeGunUpBhvr")
        .Base<UIBehavior>()
        .Field("CancleButton", &FreeGunUpBhvr::CancleButton)
        .Field("FreeButton", &FreeGunUpBhvr::FreeButton)
        .Field("BaseImage", &FreeGunUpBhvr::BaseImage)
        .Field("UpImage", &FreeGunUpBhvr::UpImage)
        .Field("BaseLevelText", &FreeGunUpBhvr::BaseLevelText)
        .Field("BaseNameText", &FreeGunUpBhvr::BaseNameText)
        .Field("UpLevelText", &FreeGunUpBhvr::UpLevelText)
        .Field("UpNameText", &FreeGunUpBhvr::UpNameText);
    // Each factory builds a new window only when it is called, so no window is created during
    // registration.
    WindowRegistry::SetFactory("CommonRewardWin", [] { return std::make_unique<CommonRewardWin>(); });
    WindowRegistry::SetFactory("LevelUpWin", [] { return std::make_unique<LevelUpWin>(); });
    WindowRegistry::SetFactory("GunUnlockWin", [] { return std::make_unique<GunUnlockWin>(); });
    WindowRegistry::SetFactory("FreeGoldWin", [] { return std::make_unique<FreeGoldWin>(); });
    WindowRegistry::SetFactory("FreeGunUpWin", [] { return std::make_unique<FreeGunUpWin>(); });
}

// Fills the hook table with functions that look their window up on every call instead of keeping a
// pointer, so they work whether or not the window exists when the hooks are installed. A hook
// whose window is missing hands the same arguments to its Closed counterpart, so the caller's
// actions are passed on rather than dropped.
void InstallRewardPopupHooks()
{
    HallHooks& hooks = HallHooks::Table();
    hooks.levelUpWin = [] {
        if (LevelUpWin* win = PanelManager::Find<LevelUpWin>()) {
            win->ShowLevelUp();
        } else {
            HallHooks::ClosedLevelUp();
        }
    };
    hooks.newGunWin = [](uint32_t gunId, bool levelRose) {
        if (GunUnlockWin* win = PanelManager::Find<GunUnlockWin>()) {
            // Builds the same argument list as the merge event, gun first and level rise second,
            // so both routes share OnMixUnlockGun and its check for a repeated gun.
            win->OnMixUnlockGun({engine::Value(gunId), engine::Value(levelRose)});
        } else {
            HallHooks::ClosedNewGun(gunId, levelRose);
        }
    };
    // The economy names one item by its id text and its count.
    hooks.commonRewardWin = [](const std::string& kind, const engine::Decimal& amount, const HallHooks::Action& onGet) {
        CommonRewardWin* win = PanelManager::Find<CommonRewardWin>();
        uint32_t id = 0;
        // std::stoul throws on text without a leading number and on a value too large for its
        // type; both end as id 0. It stops at the first non-digit, so "12" and "12x" both give 12.
        try {
            id = static_cast<uint32_t>(std::stoul(kind));
        } catch (...) {
            id = 0;
        }
        // Id 0 stands for unreadable text here, so it takes the same fallback as a missing window,
        // which receives the original text rather than the parsed number.
        if (!win || id == 0) {
            HallHooks::ClosedCommonReward(kind, amount, onGet);
            return;
        }
        // The window takes parallel lists, so the single item becomes two lists of one element
        // each.
        win->ShowByReward({id}, {amount}, onGet);
    };
    hooks.mountingsBoxWin = [](const std::vector<uint32_t>& origin, const std::vector<uint32_t>& extra,
                               const HallHooks::Action& get, const HallHooks::Action& extraGet,
                               const HallHooks::Action& hide) {
        if (CommonRewardWin* win = PanelManager::Find<CommonRewardWin>()) {
            win->ShowByMountingsBox(origin, extra, get, extraGet, hide);
        } else {
            HallHooks::ClosedMountingsBox(origin, extra, get, extraGet, hide);
        }
    };
    hooks.mountingsBoxExtraWin = [](const std::vector<uint32_t>& extra, const HallHooks::Action& grant,
                                    const HallHooks::Action& hide) {
        if (CommonRewardWin* win = PanelManager::Find<CommonRewardWin>()) {
            // The window takes its get rule before the hide action, so Pending has to be passed
            // explicitly here; the hook's own signature has no such choice.
            win->ShowByMountingsBoxExtra(extra, grant, CommonRewardWin::GetRule::Pending, hide);
        } else {
            HallHooks::ClosedMountingsBoxExtra(extra, grant, hide);
        }
    };
    hooks.chestRewardWin = [](uint32_t id, const engine::Decimal& count, const HallHooks::Action& get) {
        if (CommonRewardWin* win = PanelManager::Find<CommonRewardWin>()) {
            // A single item is again wrapped into lists of one. The get action goes along with the
            // Pending rule, unlike the common reward above, which passes no rule.
            win->ShowByRewardFromBox({id}, {count}, get, CommonRewardWin::GetRule::Pending);
        } else {
            HallHooks::ClosedChestReward(id, count, get);
        }
    };
    hooks.freeGunUpWin = [](uint32_t baseGunId, const HallHooks::Action& cancel, const HallHooks::Action& free) {
        if (FreeGunUpWin* win = PanelManager::Find<FreeGunUpWin>()) {
            win->ShowByGunId(baseGunId, cancel, free);
        } else {
            HallHooks::ClosedFreeGunUp(baseGunId, cancel, free);
        }
    };
    hooks.freeGoldWin = [] {
        if (FreeGoldWin* win = PanelManager::Find<FreeGoldWin>()) {
            win->Show();
        } else {
            HallHooks::ClosedFreeGold();
        }
    };
    // This handler is set on UITools and not in the hook table, and it has no Closed fallback.
    // Without the window the get action runs at once, so code waiting for it still continues; an
    // empty action is skipped.
    UITools::SetCommonRewardHandler(
        [](const std::vector<uint32_t>& ids, const std::vector<engine::Decimal>& counts, UITools::Action get) {
            if (CommonRewardWin* win = PanelManager::Find<CommonRewardWin>()) {
                win->ShowByReward(ids, counts, std::move(get));
            } else if (get) {
                get();
            }
        });
}

namespace RewardPopups {

// Plays nothing when the sound manager is gone or when it reports that effects may not play, so
// callers need no check of their own.
void PlaySfx(std::string_view path)
{
    if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlaySoundEffect()) {
        sound->Play(path);
    }
}

// Returns true only when a banner was up and this call hid it. Callers store that answer, so that
// RestoreBanner does not bring up a banner that was not showing before.
bool HideShowingBanner()
{
    if (!AdTools::_isBannerShow) return false;
    AdTools::HideBanner(EBannerType::Any);
    return true;
}

// Takes the window's flag by reference and clears it, so a second hide without a show in between
// does not bring the banner up again. A false flag means that this window hid nothing.
void RestoreBanner(bool& flag)
{
    if (!flag) return;
    AdTools::ShowBanner(AdTools::_savedShowedBannerType);
    flag = false;
}

// Runs the window's own video button handler when a forced video is due, so a forced video takes
// the same path and pays the same reward as a click. The windows call it once their opening
// animation is complete.
void ForcePlayIfDue(const std::function<void()>& videoButton)
{
    auto video = PlayerVideoProxy::Get();
    if (!video || !video->IsNeedForceWatch()) return;
    // Counted before the video starts: starting it clears the declined count the rule reads.
    video->ForceWatchOnce();
    if (videoButton) videoButton();
}

// Gives the world origin for a null component or one without a transform, so callers may pass the
// result of a failed lookup straight in.
glm::vec3 WorldPosOf(const engine::Component* component)
{
    if (!component) return glm::vec3(0.0f);
    const engine::Transform* transform = component->transform();
    return transform ? transform->position() : glm::vec3(0.0f);
}

// Reports gold and diamonds only; other items return before anything is read. GunUnlockWin and
// LevelUpWin call it after LogicUtil::AddItem, so the balance is read once the item has been
// handed over. Without player data the balance is reported as 0.
void ReportCoins(uint32_t itemId, const engine::Decimal& count, Fennick::AddCoinMethod method)
{
    const bool gold = itemId == AppConst::GoldId;
    if (!gold && itemId != AppConst::DiamondId) return;
    double balance = 0.0;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerBaseProxy) {
        const auto& base = *GameDB::Instance().PlayerBaseProxy;
        balance = gold ? base.RealGold().ToDouble() : static_cast<double>(base.RealDiamond());
    }
    double amount = 0.0;
    // The amount goes through its text form, so "1500" becomes 1500.0. std::stod throws on text
    // that is no number or lies outside the range of double, and the report is then sent with 0
    // instead of being lost.
    try {
        amount = std::stod(count.ToString());
    } catch (...) {
        amount = 0.0;
    }
    // The early return leaves just two ids, so whatever is not gold here is the diamond item,
    // reported as Gem.
    Fennick::TriggerGetCoins(gold ? Fennick::CoinType::Gold : Fennick::CoinType::Gem, amount, method, balance);
}

}  // namespace RewardPopups
