#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/gfx/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

/// A light; the renderer uses the brightest enabled directional light, shining along the
/// object's +Z.
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    /// Layers lit (bit per layer).
    uint32_t cullingMask = 0xFFFFFFFFu;

    void OnEnable() override;
    void OnDisable() override;

    /// The directional light used for lit materials, nullptr when none.
    static Light* mainDirectional();
    /// Every enabled light.
    static std::vector<Light*> allLights();
};

}  // namespace engine
