#pragma once

namespace engine {

class RectTransform;

/// Sizes of layout children along an axis (0 horizontal, 1 vertical): a LayoutElement's values
/// win; otherwise layout groups report their content, texts and images their natural size.
class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rt, int axis);
    static float GetPreferredSize(RectTransform* rt, int axis);
    static float GetFlexibleSize(RectTransform* rt, int axis);
    /// True when a LayoutElement on it says ignoreLayout.
    static bool IgnoresLayout(RectTransform* rt);
};

}  // namespace engine
