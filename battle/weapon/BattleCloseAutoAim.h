#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/events/PointerHandlers.h"

/// A touch area of the battle screen that asks to switch auto aim off.
class BattleCloseAutoAim : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    /// Raises EVENT_CLOSE_AUTOAIM.
    void OnPointerDown(engine::PointerEventData& e) override;
};
