/*
 * Connects the hall's classes to the engine's registries and to the hook table that other parts of
 * the game call through. RegisterHallTypes describes component fields by name, gives the window
 * registry a factory, and then hands over to the registration functions of the hall window, the
 * dialogs and the two pop-up groups. The remaining functions register one player-data proxy, reset
 * the static state of GetAnimation and install the hooks. No window or view is created here; the
 * factory and the hook only run when they are called later.
 */
#include "hall/screen/HallModule.h"

#include <memory>

#include "engine/reflect/Reflect.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "data/player/GameDB.h"
#include "hall/screen/PlayerBeginProxy.h"
#include "collection/HallHooks.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"
#include "hall/roleinfo/DialogsModule.h"
#include "hall/widgets/FiveRewardView.h"
#include "hall/widgets/GetAnimation.h"
#include "hall/screen/HallWin.h"
#include "hall/widgets/ItemBaseView.h"
#include "hall/widgets/NumberRoll.h"
#include "hall/topbar/PlayerBaseView.h"
#include "hall/rewards/RewardPopupsModule.h"
#include "hall/topbar/TopPlayerInfoBhvr.h"
#include "hall/topbar/TopPlayerInfoWin.h"
#include "hall/videos/VideoPopupsModule.h"

void RegisterHallTypes()
{
    // The flag is set once and not cleared, so a repeated call returns before it can register a
    // type or factory a second time. It is a plain bool without a lock, so calls must come from
    // one thread.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // The string is the key that reflection receives, while the member pointer beside it is
    // checked by the compiler. A typing error in the string therefore still compiles.
    Reflect<GetAnimation>("GetAnimation")
        .Base<engine::Behaviour>()
        .Field("_goldObj", &GetAnimation::_goldObj)
        .Field("_diamondObj", &GetAnimation::_diamondObj)
        .Field("_effectObj", &GetAnimation::_effectObj);
    Reflect<NumberRoll>("NumberRoll").Base<UIComponent>().Field("isShowDiamond", &NumberRoll::isShowDiamond);
    Reflect<PlayerBaseView>("PlayerBaseView")
        .Base<UIComponent>()
        .Field("LevelText", &PlayerBaseView::LevelText)
        .Field("ExpText", &PlayerBaseView::ExpText)
        .Field("ExpSlider", &PlayerBaseView::ExpSlider)
        .Field("GoldText", &PlayerBaseView::GoldText)
        .Field("DiamondText", &PlayerBaseView::DiamondText)
        .Field("GoldIconObj", &PlayerBaseView::GoldIconObj)
        .Field("DiamondIconObj", &PlayerBaseView::DiamondIconObj);
    Reflect<TopPlayerInfoBhvr>("TopPlayerInfoBhvr")
        .Base<UIBehavior>()
        .Field("PlayerBaseView", &TopPlayerInfoBhvr::PlayerBaseView)
        .Field("RolInfoButton", &TopPlayerInfoBhvr::RolInfoButton)
        .Field("EachSecondOutputText", &TopPlayerInfoBhvr::EachSecondOutputText)
        .Field("ExpRectTransform", &TopPlayerInfoBhvr::ExpRectTransform);
    Reflect<ItemBaseView>("ItemBaseView")
        .Base<UIComponent>()
        .Field("Icon", &ItemBaseView::Icon)
        .Field("NameAndCntText", &ItemBaseView::NameAndCntText)
        .Field("LevelIcon", &ItemBaseView::LevelIcon);
    Reflect<FiveRewardView>("FiveRewardView")
        .Base<UIComponent>()
        .Field("RewardBtn", &FiveRewardView::RewardBtn)
        .Field("BtnText", &FiveRewardView::BtnText)
        .Field("Reward1Text", &FiveRewardView::Reward1Text)
        .Field("Reward1TextRectTransform", &FiveRewardView::Reward1TextRectTransform)
        .Field("Reward1Image", &FiveRewardView::Reward1Image)
        .Field("Reward1ImageRectTransform", &FiveRewardView::Reward1ImageRectTransform)
        .Field("Reward2Text", &FiveRewardView::Reward2Text)
        .Field("Reward2Image", &FiveRewardView::Reward2Image)
        .Field("Reward2TextCanvasGroup", &FiveRewardView::Reward2TextCanvasGroup)
        .Field("Reward2ImageCanvasGroup", &FiveRewardView::Reward2ImageCanvasGroup)
        .Field("FiveRewardAni", &FiveRewardView::FiveRewardAni);
    // The lambda makes a new window at each call and passes ownership to the caller through the
    // unique_ptr.
    WindowRegistry::SetFactory("TopPlayerInfoWin", [] { return std::make_unique<TopPlayerInfoWin>(); });
    RegisterHallWinTypes();
    RegisterDialogTypes();
    RegisterRewardPopupTypes();
    RegisterVideoPopupTypes();
}

void RegisterHallProxies()
{
    GameDB::RegisterProxy(&GameDB::PlayerBeginProxy);
}

void ResetHallStatics()
{
    GetAnimation::Reset();
}

void InstallHallHooks()
{
    GetAnimation::Install();
    InstallRewardPopupHooks();
    InstallVideoPopupHooks();
    // The window is looked up on each call instead of being captured, so the hook holds no pointer
    // that could go stale and does nothing while no hall window is found.
    HallHooks::Table().checkMountingsGuide = [] {
        if (HallWin* hall = PanelManager::Find<HallWin>()) hall->CheckMountingsGuide();
    };
}
