#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

/// Shows the lucky-wheel entry exactly when the remote switch allows it, each time it is enabled.
class RouletteEnable : public engine::Behaviour {
public:
    /// The lucky-wheel entry.
    engine::Ref<engine::GameObject> RouletteObj;

    /// Shows or hides RouletteObj by DynConfig::IsRouletteEnable.
    void OnEnable() override;
};
