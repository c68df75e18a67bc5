#pragma once

// Where a thumb should bring the sight in a running battle: the target is shared by the test
// player, the soak player and the desktop window's trace; the soak and the trace aim at the middle
// of its hit box.

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

/// The part to hit of the first live target of the battle: a chest first (it leaves with its
/// group), else the first started, living target's broken part while it shows, else its body;
/// nullptr when none is live.
engine::GameObject* FirstLiveTargetPart();

/// The world point to bring the sight onto: the middle of that part's hit box (the box around its
/// colliders; a chest stands on its base, below which shots miss); false when none is live.
bool FirstLiveTargetAimPoint(glm::vec3& world);
