/*
 * Measures the object's minimum or preferred size through LayoutUtility and writes it to its own
 * rectangle, skipping unconstrained axes.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include "engine/ui/layout/LayoutUtility.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

void ContentSizeFitter::Apply()
{
    RectTransform* rt = rectTransform();
    if (!rt) return;
    FitMode modes[2] = {horizontalFit, verticalFit};
    // Width is applied before height is measured, so a height that depends on the width sees the
    // new one.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        float s = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                  : LayoutUtility::GetPreferredSize(rt, axis);
        if (rt->rect().size()[axis] != s)
            rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, s);
    }
}

}  // namespace engine
