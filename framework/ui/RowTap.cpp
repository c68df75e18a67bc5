#include "framework/ui/RowTap.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/platform/Screen.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"

RowTap::Last& RowTap::State()
{
    static Last last;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // A world started again in one process (the tests) starts with no click behind it.
        engine::StaticResets::Global().Add("RowTap", [] { State() = Last{}; });
    }
    return last;
}

bool RowTap::Allow(const std::string& item)
{
    Last& last = State();
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const glm::vec3 at = engine::Input::mousePosition();
    const float spot = kSameSpotShare * static_cast<float>(engine::Screen::height());
    const double gap = now - last.time;
    const bool sameGesture =
        last.valid && gap >= 0.0 && gap < kDoubleClickSeconds && std::hypot(at.x - last.x, at.y - last.y) <= spot;
    if (sameGesture) {
        // A third click of the burst still belongs to the first one's item.
        last.time = now;
        return item == last.item;
    }
    last = Last{true, item, now, at.x, at.y};
    return true;
}
