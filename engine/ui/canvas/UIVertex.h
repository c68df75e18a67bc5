#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/Color32.h"

namespace engine {

/// One vertex of a UI mesh: position in the graphic's local space (canvas space in draw lists).
struct UIVertex {
    glm::vec3 position{0.0f};
    Color32 color;
    glm::vec2 uv0{0.0f};
    /// A glyph's outline colour: the glyph is drawn once from a picture that holds its outline,
    /// in this colour where the outline is. See-through: no outline.
    Color32 outline{0, 0, 0, 0};
};

}  // namespace engine
