/*
 * Turns a cell's index into its label from the static strip of MultipleRollingBtn; negative
 * indexes are ruled out before the cast to size_t, which would make them huge.
 */
#include "sdk/video/MultipleRollingItem.h"

#include "framework/util/LanguageUtil.h"
#include "sdk/video/MultipleRollingBtn.h"

void MultipleRollingItem::ScrollCellIndex(int index)
{
    const auto& strip = MultipleRollingBtn::RandomMultipleList;
    const uint32_t value = index >= 0 && static_cast<size_t>(index) < strip.size() ? strip[static_cast<size_t>(index)] : 0u;
    if (engine::Text* text = MultipleText.Get()) {
        text->SetText(MultipleRollingBtn::MultipleLabel(value));
    }
}
