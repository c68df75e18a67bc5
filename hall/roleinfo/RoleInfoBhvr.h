#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIBehavior.h"

/// The player info dialog's view: name, level and experience, id, outputs, privilege bonuses,
/// the rename, close and background buttons (the switches are a GameSettingView inside it).
class RoleInfoBhvr : public UIBehavior {
public:
    engine::Ref<engine::Text> CharNameText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Slider> LevelSlider;
    engine::Ref<engine::Text> ExpText;
    engine::Ref<engine::Text> UidText;
    engine::Ref<engine::Text> TotalOutputText;
    engine::Ref<engine::Text> EachSecondOutputText;
    engine::Ref<engine::Text> OutputText;
    engine::Ref<engine::Text> GunSaleText;
    engine::Ref<engine::Button> ChangeNameButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> BgButton;

    /// Removes the listeners of the three buttons.
    void RemoveAllListen() override;
};
