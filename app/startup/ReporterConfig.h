#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

/// Switches the in-game log viewer on in builds with test tools.
class ReporterConfig : public engine::Behaviour {
public:
    /// The log viewer's object (scene data).
    engine::Ref<engine::GameObject> target;

    /// With test tools and a target: survive scene changes and activate the target.
    void Awake() override;
};
