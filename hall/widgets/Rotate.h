#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

/// A spinner: turns its object about the vertical axis at 100 degrees per second of game time.
class Rotate : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    static constexpr float kDegreesPerSecond = 100.0f;

    /// World Euler angles in degrees.
    glm::vec3 angle{0.0f};

    /// Starts from the object's world Euler angles.
    void Start() override;
    /// y grows by 100 x the frame's game time; the object takes the angles.
    void Update() override;
};
