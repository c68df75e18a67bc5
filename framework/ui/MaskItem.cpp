/*
 * Lays four border rectangles around a centred hole and fills the hole with a picture. The
 * borders' sizes come from the difference between the mask's size and the hole's, and each is
 * placed at the hole's edge it borders.
 */
#include "framework/ui/MaskItem.h"

#include "engine/core/GameObject.h"
#include "framework/ui/UITools.h"

namespace {

void Place(engine::RectTransform* rect, float width, float height, float x, float y)
{
    if (!rect) {
        return;
    }
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    rect->SetLocalPosition({x, y, rect->localPosition().z});
}

}  // namespace

void MaskItem::SetHightLightSize(float width, float height)
{
    // Zero width means not measured yet; once read, the size is kept for later calls.
    if (mWidth == 0.0f) {
        if (auto* own = dynamic_cast<engine::RectTransform*>(transform())) {
            const engine::Rect area = own->rect();
            mWidth = area.width;
            mHeight = area.height;
        }
    }
    // For a 640 x 1200 mask and a 200 x 100 hole, side is 220 and band 550: the left border sits
    // at x -100, the top one at y 50, 640 - 440 = 200 wide.
    const float side = (mWidth - width) / 2.0f;
    const float band = (mHeight - height) / 2.0f;
    if (engine::Image* image = HighLightImage.Get()) {
        auto* rect = dynamic_cast<engine::RectTransform*>(image->transform());
        if (rect) {
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
        }
    }
    Place(LeftImage.Get(), side, mHeight, -width / 2.0f, 0.0f);
    Place(RightImage.Get(), side, mHeight, width / 2.0f, 0.0f);
    Place(TopImage.Get(), mWidth - 2.0f * side, band, 0.0f, height / 2.0f);
    Place(BottomImage.Get(), mWidth - 2.0f * side, band, 0.0f, -height / 2.0f);
}

void MaskItem::SetHightLightImage(const std::string& path)
{
    UITools::FillIcon(path, HighLightImage.Get(), false);
}
