#pragma once

#include "engine/core/Value.h"

class SceneControl;

/// The gun shown under the weapon camera: "PREVIEW_WEAPON" replaces it by the gun of a level.
class WeaponPreview {
public:
    /// Fills the director's preview slot.
    static void Install();
    /// Shows the gun of args[0] (the template gun for [] and for an id with no row), configured
    /// from its row, with the equipped gun's muzzle effect. The main camera goes back under the
    /// weapon camera first, keeping its pose, so the old gun never takes it along.
    static void Preview(SceneControl& director, const engine::Args& args);
};
