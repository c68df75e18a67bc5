#pragma once

namespace engine {

/// How a force given to a rigid body is applied.
enum class ForceMode {
    Force,           ///< continuous force over the next step, uses the mass
    Acceleration,    ///< continuous acceleration over the next step, ignores the mass
    Impulse,         ///< instant change of momentum, uses the mass
    VelocityChange,  ///< instant change of velocity, ignores the mass
};

}  // namespace engine
