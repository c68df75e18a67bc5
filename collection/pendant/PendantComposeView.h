#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "framework/ui/UIComponent.h"

/// The compose bar: three places for three cells of one id, and the Compose button once all
/// three are filled.
class PendantComposeView : public UIComponent {
public:
    std::vector<engine::Ref<engine::Image>> PendantLevelList;
    std::vector<engine::Ref<engine::Image>> PendantIconList;
    engine::Ref<engine::CanvasGroup> TextCanvasGroup;
    engine::Ref<engine::CanvasGroup> ComposeCanvasGroup;
    engine::Ref<engine::Button> ComposeButton;
    int32_t curComposePendantId = -1;
    std::array<int32_t, 3> idxList{-1, -1, -1};
    bool CanClickCompose = false;

    void Show();
    void Hide();
    void ManageOnePendant(int32_t idx, int32_t id, bool chosen);
    void OnClickComposeBtn();
    void RemoveAllListen() override;

private:
    void Clear();
    void Blank(size_t place);
    void SetComposeButton(bool shown);
    bool mBound = false;
};
