#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class Material;

/// How the particles of the ParticleSystem on the same object are drawn: camera-facing
/// billboards with this material (the default particle material when none).
class ParticleSystemRenderer : public Component {
public:
    enum class RenderMode { Billboard = 0, StretchedBillboard = 1, HorizontalBillboard = 2, VerticalBillboard = 3 };
    std::shared_ptr<Material> material;
    RenderMode renderMode = RenderMode::Billboard;
    /// Later orders draw on top among blended particles.
    int sortingOrder = 0;
};

}  // namespace engine
