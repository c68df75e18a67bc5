#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class Material;

/// How the particles of the ParticleSystem on the same object are drawn with this material (the
/// default particle material when none): camera-facing billboards, or, stretched, quads along each
/// particle's velocity that still turn their face to the camera (tracers, sparks).
class ParticleSystemRenderer : public Component {
public:
    enum class RenderMode { Billboard = 0, StretchedBillboard = 1, HorizontalBillboard = 2, VerticalBillboard = 3 };
    std::shared_ptr<Material> material;
    RenderMode renderMode = RenderMode::Billboard;
    /// Later orders draw on top among blended particles.
    int sortingOrder = 0;
    /// Stretched: the quad's length in particle sizes (its width is one size).
    float lengthScale = 2.0f;
    /// Stretched: extra length per unit of speed (seconds of travel shown as a streak).
    float velocityScale = 0.0f;
};

}  // namespace engine
