#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Value.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/events/PointerHandlers.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// One row of the muzzle-effect list: icon (black while locked), name, and the equipped,
/// selected and new marks. A tap removes the new tag and previews the effect.
class SelectEffectItemView : public UIComponent, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::Transform> mScaleTransform;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> LeveltText;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> TypeText;
    engine::Ref<engine::GameObject> UsingObj;
    engine::Ref<engine::GameObject> SelectingObj;
    engine::Ref<engine::GameObject> NewTag;

    uint32_t Index() const { return mIndex; }
    bool IsUnlock() const { return mIsUnlock; }
    /// The catalog id shown (0 past the end).
    uint32_t ShownId() const { return mId; }

    void OnEnable() override;
    void OnDisable() override;
    void RemoveAllListen() override {}

    void ScrollCellIndex(int idx);
    void OnUpdateState();
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    void OnChangeSelect();
    uint32_t mIndex = 0;
    uint32_t mId = 0;
    bool mIsUnlock = false;
};
