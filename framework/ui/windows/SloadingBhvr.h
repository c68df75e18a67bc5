#pragma once

#include "engine/core/GameObject.h"
#include "framework/ui/UIBehavior.h"

/// The spinner overlay's view: turns its sign a fixed step every frame.
class SloadingBhvr : public UIBehavior {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    /// Degrees per frame about the sign's forward axis (frame-rate dependent on purpose: the
    /// spinner only shows that something is going on).
    static constexpr float kDegreesPerFrame = 10.0f;

    engine::Ref<engine::GameObject> _loadingSign;

    /// The spinner wires no controls.
    void RemoveAllListen() override {}
    /// Turns _loadingSign by +10 degrees about its own forward axis.
    void Update() override;
};
