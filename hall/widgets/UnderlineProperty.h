#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/Color.h"

/// Where and how one generated line of an Underline is drawn (one per text line).
struct UnderlineProperty {
    engine::Color _color;
    /// x of the line's first cursor, y of that cursor minus the line's height.
    glm::vec3 _position{0.0f};
    float _width = 0.0f;
    float _height = 0.0f;
    /// From the text's alignment: x 0 / 0.5 / 1 for left / centre / right, y 1 / 0.5 / 0 for
    /// upper / middle / lower.
    glm::vec2 _privot{0.0f};
};
