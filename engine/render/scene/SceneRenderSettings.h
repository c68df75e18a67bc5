#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/scene/RenderSettings.h"

namespace engine {

/// A scene's fog and ambient light, applied to RenderSettings when it becomes enabled (a scene
/// file carries one on any object).
class SceneRenderSettings : public Behaviour {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

    void OnEnable() override { Apply(); }
    /// Copies the fields into RenderSettings.
    void Apply() const;
};

}  // namespace engine
