#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/events/PointerHandlers.h"

/// The drag area over the gun preview: every drag step raises EVENT_OPERATE_GUN_MODEL_ROTATE
/// with the pointer event data (a copy); a click raises EVENT_OPERATE_GUN_MODEL_CLICK when
/// IsPlayClickAnimation is set.
class GunModelOperate : public engine::Behaviour, public engine::IDragHandler, public engine::IPointerClickHandler {
public:
    /// Set in the view: clicks raise EVENT_OPERATE_GUN_MODEL_CLICK.
    bool IsPlayClickAnimation = false;

    /// Raises the rotate event with a copy of the pointer data.
    void OnDrag(engine::PointerEventData& e) override;
    /// Raises the click event when IsPlayClickAnimation is set.
    void OnPointerClick(engine::PointerEventData& e) override;
};
