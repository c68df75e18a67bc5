#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

/// The one scene-surviving host of routines that must outlive the component that started them.
/// It is placed in the first scene; Instance() never makes one.
class GlobalCoroutine : public engine::Behaviour {
public:
    /// The host, or nullptr when none exists (or it was destroyed).
    static GlobalCoroutine* Instance() { return mInstance.Get(); }

    /// Becomes the host and moves its object into the scene-surviving scene.
    void Awake() override;
    /// Stops being the host.
    void OnDestroy() override;

private:
    static inline engine::Ref<GlobalCoroutine> mInstance;
};
