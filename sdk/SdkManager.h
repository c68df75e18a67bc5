#pragma once

#include "engine/core/Behaviour.h"

/// Starts the SDK adapters of the edition at the first frame of its object (which then survives
/// scene changes) and asks for the first rewarded video half a second later.
class SdkManager : public engine::Behaviour {
public:
    static constexpr float kPreloadDelay = 0.5f;

    void Start() override;
    /// Called by the start-up when the application quits; nothing to release.
    static void OnExit() {}
};
