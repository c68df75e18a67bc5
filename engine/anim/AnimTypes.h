#pragma once

namespace engine {

/// Registers the Animator component, the clip (".anim.json") and controller (".controller.json")
/// loaders, the Transform/GameObject animatable properties, and hooks animators and tweens into
/// the frame. Idempotent; call once at start-up (after RegisterCoreTypes).
void RegisterAnimTypes();

}  // namespace engine
