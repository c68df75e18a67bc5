/*
 * Shared base for the layout groups: it picks the children that take part, converts alignment into
 * offsets and writes child rectangles. Positions passed in run from the left and from the top edge
 * downwards.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/layout/LayoutUtility.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

UiElement::SettingsChange LayoutGroup::PollSettings()
{
    float v[24] = {static_cast<float>(padding.left), static_cast<float>(padding.right), static_cast<float>(padding.top),
                   static_cast<float>(padding.bottom), static_cast<float>(childAlignment)};
    // Derived settings go after the five shared ones, so WriteSettings may write at most 19
    // floats.
    int n = 5 + WriteSettings(v + 5);
    return mSeen.Update(v, n) ? SettingsChange::Layout : SettingsChange::None;
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const
{
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = AsRect(t);
        if (!rt || !rt->gameObject()->activeSelf() || LayoutUtility::IgnoresLayout(rt)) continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size)
{
    glm::vec2 amin = child->anchorMin(), amax = child->anchorMax(), ap = child->anchoredPosition(), sd = child->sizeDelta();
    glm::vec2 pivot = child->pivot();
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;  // measured from the left and the top
    sd[axis] = size;
    // Anchored y grows upwards and refers to the pivot: pos 10, size 100 and pivot 0.5 give -10 -
    // 50 = -60.
    ap[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    // An unchanged child is not written again, so repeating a settled layout makes no SetLayout
    // calls.
    if (amin != child->anchorMin() || amax != child->anchorMax() || ap != child->anchoredPosition() ||
        sd != child->sizeDelta())
        child->SetLayout(amin, amax, pivot, ap, sd);
}

float LayoutGroup::AlignmentOnAxis(int axis) const
{
    return axis == 0 ? AnchorX(childAlignment) : 1.0f - AnchorY(childAlignment);
}

float LayoutGroup::StartOffset(int axis, float required) const
{
    RectTransform* rt = rectTransform();
    float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0.0f;
    float req = required + (axis == 0 ? padding.horizontal() : padding.vertical());
    // Goes negative when the content is too large, which moves the start before the padding unless
    // the alignment fraction is 0.
    float surplus = available - req;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

}  // namespace engine
