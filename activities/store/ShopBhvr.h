#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/ui/UIBehavior.h"
#include "sdk/analytics/ExposureStatistics.h"

/// The shop's view: the close button and backdrop, the two tabs with their dots, and one looping
/// list per tab (gun rows, privilege rows).
class ShopBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Button> BgButton;
    engine::Ref<engine::LoopVerticalScrollRect> ShopScroll;
    engine::Ref<engine::LoopVerticalScrollRect> PrivilegeScroll;
    engine::Ref<engine::Toggle> ShopToggle;
    engine::Ref<engine::Toggle> PrivilegeToggle;
    /// Dot on the gun tab: a free gun is offered.
    engine::Ref<engine::GameObject> GunTip;
    /// Dot on the privilege tab: a privilege can be bought.
    engine::Ref<engine::GameObject> PrivilegeTip;
    /// Reports that the free-gun video offer was seen.
    engine::Ref<ExposureStatistics> _exposureStatistics;

    /// A tab turned on by a tap plays its click (the window's own switch at opening plays none).
    void Awake() override;
    /// Removes every listener of the two buttons and the two toggles.
    void RemoveAllListen() override;
};
