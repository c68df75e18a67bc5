#pragma once

#include "engine/core/Behaviour.h"
#include "engine/gfx/Color.h"

/// The root of a battle scene style: its fog settings, applied to the scene when it activates.
class SceneStyle : public engine::Behaviour {
public:
    bool fogEnable = false;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;

    void OnEnable() override;
};
