#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/ui/UIBehavior.h"

class GunPropertyView;
class PendantView;
class PendantBoxView;

/// The gun viewer's view: the stat panel with the turning model, the level switches, the
/// Use/Using/Lock buttons, the muzzle-effect button and the attachment screen's three tabs.
class SelectGunBhvr : public UIBehavior {
public:
    engine::Ref<::GunPropertyView> GunPropertyView;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> UsingButton;
    engine::Ref<engine::Button> LockButton;
    engine::Ref<engine::Button> UseButton;
    engine::Ref<engine::Toggle> EquipPendantToggle;
    engine::Ref<engine::Toggle> ComposePendantToggle;
    engine::Ref<engine::Toggle> BoxPendantToggle;
    engine::Ref<::PendantView> PendantView;
    engine::Ref<::PendantBoxView> PendantBoxView;
    engine::Ref<engine::Button> SwitchLeftButton;
    engine::Ref<engine::Button> SwitchRightButton;
    engine::Ref<engine::Button> GunFireButton;
    engine::Ref<engine::GameObject> GunFireNewTag;
    engine::Ref<engine::GameObject> PendantBoxRedObj;
    engine::Ref<engine::GameObject> PendantEquipRedObj;
    engine::Ref<engine::GameObject> PendantComposeRedObj;

    /// Removes the listeners of Close, Use, the three tabs, the two switches and the effect button.
    void RemoveAllListen() override;
};
