#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class RectTransform;

/// A value between minValue and maxValue set by code or by pressing and dragging along the
/// slider; the fill rectangle's anchors and the handle follow the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float minValue() const { return mMin; }
    void SetMinValue(float v)
    {
        mMin = v;
        Set(mValue, false);
    }
    float maxValue() const { return mMax; }
    void SetMaxValue(float v)
    {
        mMax = v;
        Set(mValue, false);
    }
    bool wholeNumbers() const { return mWholeNumbers; }
    void SetWholeNumbers(bool v)
    {
        mWholeNumbers = v;
        Set(mValue, false);
    }
    float value() const { return mValue; }
    /// Clamped (and rounded with wholeNumbers); listeners hear a change.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float mMin = 0.0f, mMax = 1.0f, mValue = 0.0f;
    bool mWholeNumbers = false;
};

}  // namespace engine
