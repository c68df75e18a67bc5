#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// One reward cell: the item's icon, a colour badge for attachments, and its name or count.
class ItemBaseView : public UIComponent {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> NameAndCntText;
    /// May be absent.
    engine::Ref<engine::Image> LevelIcon;

    void RemoveAllListen() override {}
    /// Shows the cell for an item of the item table; id 0 hides it. An id without a row hides
    /// the cell too (callers pass configured ids; there is nothing sensible to draw).
    void UpdateData(uint32_t id, const engine::Decimal& count, bool isShowName, bool isIgnore1);
};
