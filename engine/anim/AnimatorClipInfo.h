#pragma once
#include <memory>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// A clip playing on an animator layer and its share of the layer's pose (0..1).
struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 0.0f;
};

}  // namespace engine
