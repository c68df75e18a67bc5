#pragma once

#include "engine/core/Behaviour.h"

/// The per-frame driver of the global tick list; also forwards a released Back key to the
/// native bridge. Its object must survive scene changes (the start-up object carries it).
class GlobalTick : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    /// Ticks the global Ticker with the frame's game-time delta, then handles Back.
    void Update() override;
};
