#pragma once

#include "engine/core/Routine.h"

/// The time-scale dip at the end of a sub-level: down to the camera's slow-motion scale, a hold,
/// and back to 1, counted in unscaled time. A pause (time scale 0) is never overwritten: the dip
/// waits while it lasts. The weapon's fire sound follows the scale when a weapon is shown.
class SlowMotion {
public:
    /// The routine; run it on the object whose destruction must end it.
    static engine::Routine Run();
    /// Sets the time scale (unless paused) and the fire sound's pitch.
    static void Apply(float scale);
};
