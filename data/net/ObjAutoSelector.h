#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

/// Enables or disables a component on creation by a flag per edition title; the flags are named as the titles.
class ObjAutoSelector : public engine::Behaviour {
public:
    /// The component switched.
    engine::Ref<engine::Behaviour> Obj;
    bool 微光猎手 = false;
    bool 星弧靶场 = false;
    bool 千羽神射 = false;

    /// The flag named as the title, or nullptr when there is no such flag.
    const bool* FlagOf(const std::string& appName) const;
    /// Enables Obj exactly when the current title's flag is set.
    void Awake() override;
};
