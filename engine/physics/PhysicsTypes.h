#pragma once

namespace engine {

/// Registers the physics components with reflection and installs the fixed step. Idempotent.
void RegisterPhysicsTypes();

}  // namespace engine
