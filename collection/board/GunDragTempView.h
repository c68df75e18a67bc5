#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "framework/ui/UIComponent.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
class BagItem;

/// The picture of the dragged gun: it follows the finger, a little above and left of it.
class GunDragTempView : public UIComponent {
public:
    engine::Ref<engine::Image> Icon;

    /// The base initialisation.
    void Initialize() override;
    /// Nothing to remove.
    void RemoveAllListen() override {}

    /// Remembers the slot and the parent, shows the level's picture at the finger.
    void OnBeginDrag(BagItem* data);
    /// Moves the picture to the finger.
    void OnDrag();
    /// Hides the picture.
    void OnReleaseDrag();
    /// The picture of the dragged level.
    void UpdateView();

private:
    BagItem* mCurBagItem = nullptr;
    uint32_t mLevel = 0;
    engine::Ref<engine::RectTransform> mParent;
    glm::vec2 mLocalPos{0.0f};
};
