#pragma once

#include <cstdint>

#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// The detail panel of the equip mode: the selected piece's name and bonus and the Equip button,
/// covered while equipping it is not possible.
class PendantEquipView : public UIComponent {
public:
    engine::Ref<engine::Image> LevelImage;
    engine::Ref<engine::CanvasGroup> LevelCanvasGroup;
    engine::Ref<engine::Image> ItemIconImage;
    engine::Ref<engine::CanvasGroup> ItemIconCanvasGroup;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> PropText;
    engine::Ref<engine::Button> EquipButton;
    engine::Ref<engine::CanvasGroup> DisableEquipCanvasGroup;
    /// -1: nothing shown.
    int32_t curShowId = -1;

    void Show();
    void Hide();
    void ShowPendant(int32_t id);
    void OnClickEquipBtn();
    void RemoveAllListen() override;

private:
    void Cover(bool covered);
    bool mBound = false;
};
