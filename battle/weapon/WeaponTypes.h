#pragma once

/// Registers the gun's scene components (the weapon classes, the magazine display, the aim aids,
/// the crosshair and the battle overlays) with the type registry. Idempotent.
void RegisterWeaponTypes();
