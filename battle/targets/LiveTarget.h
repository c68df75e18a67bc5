#pragma once

// Where a thumb should bring the sight in a running battle: shared by the test player and the
// desktop window's trace, so that both aim the way the other does.

namespace engine {
class GameObject;
}

/// The part to hit of the first live target of the battle: a chest first (it leaves with its
/// group), else the first started, living target's broken part while it shows, else its body;
/// nullptr when none is live.
engine::GameObject* FirstLiveTargetPart();
