#pragma once

#include <cstdint>

#include "data/config/PrivilegeData.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// One privilege tier of the shop: buyable, locked (a later tier, or one the player level does
/// not allow yet) with its unlock level, or already bought.
class PrivilegeItem : public UIComponent {
public:
    engine::Ref<engine::CanvasGroup> BuyGroup;
    engine::Ref<engine::CanvasGroup> LockGroup;
    engine::Ref<engine::Button> BuyButton;
    /// Part of the lock group; no action.
    engine::Ref<engine::Button> LockButton;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> TitletText;
    engine::Ref<engine::Text> ContentText;
    engine::Ref<engine::Image> AlreadBuyImage;
    engine::Ref<engine::Text> AddText;
    engine::Ref<engine::Image> CostTypeImage;
    engine::Ref<engine::Text> CostValueText;
    engine::Ref<engine::Text> LockText;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemoveAllListen() override;

    /// Shows the tier at display index idx.
    void ScrollCellIndex(int idx);
    /// Redraws the row (also on EVENT_PRIVILEGE_CHANGE); a row without data is hidden.
    void UpdateData(const engine::Args& args);
    void OnClickBuy();

    int mIndex = 0;
    Configs::PrivilegeData mData;

private:
    bool mHasData = false;
    bool mListening = false;
};
