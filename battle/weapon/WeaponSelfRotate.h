#pragma once

#include "engine/core/Behaviour.h"

/// Turns the gun viewer's preview gun: 230 degrees about its vertical axis at start, then 0.3
/// degrees more every frame.
class WeaponSelfRotate : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    void Start() override;
    void Update() override;
};
