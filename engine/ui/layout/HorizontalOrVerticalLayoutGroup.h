#pragma once
#include "engine/ui/layout/LayoutGroup.h"

namespace engine {

/// Children in a row (horizontal) or a column (vertical) with spacing. Without childControl the
/// children keep their sizes; with it they get their preferred size (plus a share of the spare
/// room when they are flexible or childForceExpand is set). Spare room moves them by childAlignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void Arrange() override;
    float PreferredSize(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : mVertical(vertical) {}
    int WriteSettings(float* out) const override
    {
        const float v[5] = {spacing, childForceExpandWidth ? 1.0f : 0.0f, childForceExpandHeight ? 1.0f : 0.0f,
                            childControlWidth ? 1.0f : 0.0f, childControlHeight ? 1.0f : 0.0f};
        for (int i = 0; i < 5; ++i) out[i] = v[i];
        return 5;
    }

private:
    float ChildSize(RectTransform* c, int axis) const;
    bool mVertical;
};

}  // namespace engine
