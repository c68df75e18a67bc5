#pragma once

#include <cstdint>

#include "engine/core/Value.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/ui/UIComponent.h"

/// One of the six equip slots: a click on a filled slot selects its piece in the grid.
class PendantEquipItem : public UIComponent {
public:
    engine::Ref<engine::CanvasGroup> HighlightCanvasGroup;
    engine::Ref<engine::Button> ItemButton;
    /// The slot's piece, 0 for an empty slot.
    int32_t itemId = 0;

    /// Binds the click and follows the slot highlight.
    void Show();
    /// Unbinds, hides the highlight and stops following.
    void Close();
    void OnClickItemBtn();
    void RemoveAllListen() override;
    void OnDestroyThis() override { Close(); }

private:
    void OnCheckClickHighLight(const engine::Args& args);
    bool mBound = false;
};
