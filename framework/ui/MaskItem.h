#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"

#include <string>

/// The tutorial's dark mask with a rectangular hole: four border rectangles around a centred
/// highlight. Their pivots (template data) make them cover the mask around the hole.
class MaskItem : public engine::Behaviour {
public:
    engine::Ref<engine::Image> HighLightImage;
    engine::Ref<engine::RectTransform> CenterImage;
    engine::Ref<engine::RectTransform> LeftImage;
    engine::Ref<engine::RectTransform> RightImage;
    engine::Ref<engine::RectTransform> TopImage;
    engine::Ref<engine::RectTransform> BottomImage;

    /// Sizes the hole to width x height and places the four borders around it. The mask's own
    /// size is read from its rectangle on the first call.
    void SetHightLightSize(float width, float height);
    /// Loads the picture shown in the hole (through the icon queue).
    void SetHightLightImage(const std::string& path);

    float Width() const { return mWidth; }
    float Height() const { return mHeight; }

private:
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};
