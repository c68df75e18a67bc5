/*
 * Connects the video pop-ups to the rest of the game in two steps. RegisterVideoPopupTypes
 * describes the view components to the reflection registry and gives the window registry a factory
 * for each controller. InstallVideoPopupHooks lets callers of HallHooks open the offline and
 * supply windows without knowing their classes. Each hook has a fallback for when its window is
 * not found.
 */
#include "hall/videos/VideoPopupsModule.h"

#include <memory>

#include "collection/HallHooks.h"
#include "engine/reflect/Reflect.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"
#include "hall/videos/MessageChallengeWin.h"
#include "hall/videos/OfflineWin.h"
#include "hall/videos/SpeedUpWin.h"
#include "hall/videos/SupplyWin.h"

void RegisterVideoPopupTypes()
{
    // A second call returns at once, so no type or factory is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    Reflect<OfflineBhvr>("OfflineBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &OfflineBhvr::CloseButton)
        .Field("BgButton", &OfflineBhvr::BgButton)
        .Field("ThreeButton", &OfflineBhvr::ThreeButton)
        .Field("DoubleButton", &OfflineBhvr::DoubleButton)
        .Field("OfflineTimeText", &OfflineBhvr::OfflineTimeText)
        .Field("OfflineRewardText", &OfflineBhvr::OfflineRewardText)
        .Field("OfflineThreeCostText", &OfflineBhvr::OfflineThreeCostText)
        .Field("multipleRollingBtn", &OfflineBhvr::multipleRollingBtn)
        .Field("MultipleResultText", &OfflineBhvr::MultipleResultText);
    Reflect<SpeedUpBhvr>("SpeedUpBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &SpeedUpBhvr::CloseButton)
        .Field("BgButton", &SpeedUpBhvr::BgButton)
        .Field("BuyButton", &SpeedUpBhvr::BuyButton)
        .Field("DoubleButton", &SpeedUpBhvr::DoubleButton)
        .Field("TimeSlider", &SpeedUpBhvr::TimeSlider)
        .Field("TimeText", &SpeedUpBhvr::TimeText);
    // The strings repeat the member names of SupplyBhvr, all nine of its references; a member
    // added there stays unknown to the registry until it gets a line here.
    Reflect<SupplyBhvr>("SupplyBhvr")
        .Base<UIBehavior>()
        .Field("DiamondButton", &SupplyBhvr::DiamondButton)
        .Field("FreeButton", &SupplyBhvr::FreeButton)
        .Field("CloseButton", &SupplyBhvr::CloseButton)
        .Field("DiamondCostText", &SupplyBhvr::DiamondCostText)
        .Field("SupplyTypeText", &SupplyBhvr::SupplyTypeText)
        .Field("SupplyTypeTitleText", &SupplyBhvr::SupplyTypeTitleText)
        .Field("SupplyTypeIcon", &SupplyBhvr::SupplyTypeIcon)
        .Field("SuperGunObj", &SupplyBhvr::SuperGunObj)
        .Field("_exposureStatistics", &SupplyBhvr::_exposureStatistics);
    Reflect<MessageChallengeBhvr>("MessageChallengeBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &MessageChallengeBhvr::CloseButton)
        .Field("FreeButton", &MessageChallengeBhvr::FreeButton);
    // Each call of a factory makes a new controller and hands its ownership to the caller.
    WindowRegistry::SetFactory("OfflineWin", [] { return std::make_unique<OfflineWin>(); });
    WindowRegistry::SetFactory("SpeedUpWin", [] { return std::make_unique<SpeedUpWin>(); });
    WindowRegistry::SetFactory("SupplyWin", [] { return std::make_unique<SupplyWin>(); });
    WindowRegistry::SetFactory("MessageChallengeWin", [] { return std::make_unique<MessageChallengeWin>(); });
}

void InstallVideoPopupHooks()
{
    HallHooks& hooks = HallHooks::Table();
    // Finds the window at each call instead of keeping a pointer, so the hooks can be installed
    // before the window manager exists.
    hooks.offlineWin = [](const engine::Decimal& reward, const engine::Decimal& seconds) {
        if (OfflineWin* win = PanelManager::Find<OfflineWin>()) {
            win->ShowByReward(reward, seconds);
        } else {
            HallHooks::ClosedOffline(reward, seconds);  // no window manager yet: paid as a close would
        }
    };
    hooks.supplyWin = [](bool isEnterByAutoMix, const HallHooks::Action& onDecline) {
        if (SupplyWin* win = PanelManager::Find<SupplyWin>()) {
            win->ShowByEnter(isEnterByAutoMix, onDecline);
        } else {
            // The caller's decline action goes along, so the refusal can still be handled without
            // a window.
            HallHooks::ClosedSupply(isEnterByAutoMix, onDecline);
        }
    };
}
