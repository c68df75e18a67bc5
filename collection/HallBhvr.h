#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIBehavior.h"

class GunBagView;
class HallAdditionView;
class SupplyFlyBox;

/// The hall's view: the backdrop, the equipped gun on its stand, the battle, challenge and gun
/// viewer buttons, and the merge board with the supply widgets (nested templates, found at
/// binding when the template leaves them unset).
class HallBhvr : public UIBehavior {
public:
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Button> BattleButton;
    engine::Ref<engine::Button> ChallengeButton;
    engine::Ref<engine::Button> ViewGunButton;
    /// The equipped gun's picture and name over the gun area.
    engine::Ref<engine::Image> EquipGunIcon;
    engine::Ref<engine::Text> EquipGunName;
    engine::Ref<GunBagView> GunBag;
    engine::Ref<SupplyFlyBox> FlyBox;
    engine::Ref<HallAdditionView> Addition;

    void RemoveAllListen() override;
};
