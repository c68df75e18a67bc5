#pragma once
#include "engine/core/Behaviour.h"
#include "engine/gfx/Color.h"

namespace engine {

/// What a camera clears before drawing (numbers as the game's data gives them).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// Clear settings of the camera on the same object. A camera without one clears to its skybox
/// stand-in (the background colour) when it is the lowest-depth camera and only depth otherwise.
class CameraClear : public Behaviour {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
