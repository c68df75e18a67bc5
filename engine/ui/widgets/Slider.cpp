/*
 * Holds a value within a range and shows it through the anchors of the fill and handle rectangles.
 * A pointer position becomes a fraction of the track in UpdateFromPointer, then goes through
 * SetNormalizedValue and SetValue to Set, where every change of the value ends.
 */
#include "engine/ui/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

float Slider::normalizedValue() const
{
    if (mMax == mMin) return 0.0f;
    return std::clamp((mValue - mMin) / (mMax - mMin), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t)
{
    SetValue(mMin + (mMax - mMin) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify)
{
    // The limits may be given in reverse, while std::clamp needs the lower one first.
    float lo = std::min(mMin, mMax), hi = std::max(mMin, mMax);
    float nv = std::clamp(v, lo, hi);
    if (mWholeNumbers) nv = std::round(nv);
    bool changed = nv != mValue;
    mValue = nv;
    // Runs even when the value is unchanged, because a new limit moves the fraction: 5 is half of
    // 0..10 but a quarter of 0..20.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(nv);
}

void Slider::UpdateVisuals()
{
    float t = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.Get()) {
        glm::vec2 mn = f->anchorMin(), mx = f->anchorMax();
        if (reverse) {
            // A reversed slider grows from the far end: at t = 0.3 the fill spans 0.7 to 1.
            mn[axis] = 1.0f - t;
            mx[axis] = 1.0f;
        } else {
            mn[axis] = 0.0f;
            mx[axis] = t;
        }
        if (mn != f->anchorMin() || mx != f->anchorMax()) f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.Get()) {
        glm::vec2 mn = h->anchorMin(), mx = h->anchorMax();
        mn[axis] = mx[axis] = reverse ? 1.0f - t : t;
        if (mn != h->anchorMin() || mx != h->anchorMax()) h->SetAnchors(mn, mx);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e)
{
    RectTransform* area = rectTransform();
    // The fill's anchors are fractions of its parent, so measuring the pointer there puts the
    // fill's edge under it.
    if (RectTransform* f = fillRect.Get(); f && dynamic_cast<RectTransform*>(f->parent()))
        area = static_cast<RectTransform*>(f->parent());
    if (!area) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, nullptr, local)) return;
    Rect r = area->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Pressing 30 units into a track 120 wide gives 0.25, or 0.75 after the flip for RightToLeft.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0) : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reverse ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    if (IsActiveAndInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e)
{
    if (IsActiveAndInteractable()) UpdateFromPointer(e);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace engine
