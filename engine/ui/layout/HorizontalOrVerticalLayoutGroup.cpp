/*
 * Lays children out along a main axis chosen by mVertical and fits them one by one on the cross
 * axis. Arrange finishes the cross axis first, then totals the main sizes and hands out or aligns
 * what room is left. ChildSize supplies the starting size for both passes and for PreferredSize.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/layout/LayoutUtility.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform* c, int axis) const
{
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    return control ? LayoutUtility::GetPreferredSize(c, axis) : c->rect().size()[axis];
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis)
{
    auto kids = rectChildren();
    int main = mVertical ? 1 : 0;
    float total = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        float s = ChildSize(kids[i], axis);
        // Sizes add up along the main axis, while across it the largest child decides.
        total = axis == main ? total + s : std::max(total, s);
    }
    if (axis == main && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
    return total + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::Arrange()
{
    RectTransform* self = rectTransform();
    if (!self) return;
    auto kids = rectChildren();
    if (kids.empty()) return;
    Rect r = self->rect();
    int main = mVertical ? 1 : 0, cross = 1 - main;
    float size[2] = {r.width, r.height};
    float padStart[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    float padTotal[2] = {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    // Cross axis: each child on its own.
    float crossAvail = size[cross] - padTotal[cross];
    for (RectTransform* c : kids) {
        float s = ChildSize(c, cross);
        if (control[cross]) {
            float flex = LayoutUtility::GetFlexibleSize(c, cross);
            if (expand[cross] || flex > 0) s = std::max(s, crossAvail);
            else s = std::min(s, std::max(crossAvail, LayoutUtility::GetMinSize(c, cross)));
        }
        float pos = padStart[cross] + (crossAvail - s) * AlignmentOnAxis(cross);
        SetChildAlongAxis(c, cross, pos, s);
    }

    // Main axis: in order, spare room to flexible children or by alignment.
    std::vector<float> sizes, flex;
    float total = 0, flexTotal = 0;
    for (RectTransform* c : kids) {
        float s = ChildSize(c, main);
        // Measured only after the cross pass, so a main size that depends on the cross size is
        // current.
        float f = LayoutUtility::GetFlexibleSize(c, main);
        // Forced expansion gives every child a weight of at least 1, and larger weights still
        // count.
        if (expand[main]) f = std::max(f, 1.0f);
        sizes.push_back(s);
        flex.push_back(f);
        total += s;
        flexTotal += f;
    }
    total += spacing * static_cast<float>(kids.size() - 1);
    float surplus = size[main] - padTotal[main] - total;
    float pos = padStart[main];
    bool share = surplus > 0 && flexTotal > 0;
    // A negative surplus also lands here: children are not shrunk on this axis, and the overflow
    // is split by alignment, so a fraction of 0.5 spills equally at both ends.
    if (!share && surplus != 0) pos += surplus * AlignmentOnAxis(main);
    for (size_t i = 0; i < kids.size(); ++i) {
        // Spare room is shared by weight: a surplus of 90 with weights 1 and 2 adds 30 and 60.
        float slot = sizes[i] + (share ? surplus * flex[i] / flexTotal : 0.0f);
        if (control[main]) {
            SetChildAlongAxis(kids[i], main, pos, slot);
        } else {
            // An uncontrolled child keeps its size and is aligned within its slot, yet the next
            // child still starts after the whole slot.
            float offset = (slot - sizes[i]) * AlignmentOnAxis(main);
            SetChildAlongAxis(kids[i], main, pos + offset, sizes[i]);
        }
        pos += slot + spacing;
    }
}

}  // namespace engine
