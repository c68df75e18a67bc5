#pragma once
// Pointer input on objects and looping lists of the booted game, as a thumb gives it: a tap on an
// object's centre, a slow drag of a list, and the row of a list brought into full view by drags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "tests/support/GameWorld.h"

namespace gametest {

/// Taps an object through the pointer input and runs the tap's frames and settle more.
inline bool TapObject(GameWorld& world, engine::GameObject* object, int settle)
{
    glm::vec2 at;
    if (!object || !GameWorld::ScreenPointOf(*object, at)) {
        ADD_FAILURE() << "nothing to tap";
        return false;
    }
    world.host().Tap(at);
    world.RunFrames(2 + settle);
    return true;
}

/// Drags the list by dy screen pixels (positive: the finger moves up the screen), held still at
/// the end so it does not fling, and lets it settle (an elastic end springs back).
inline void DragList(GameWorld& world, engine::LoopScrollRect* list, float dy)
{
    glm::vec2 centre;
    if (!list || !GameWorld::ScreenPointOf(*list->gameObject(), centre)) {
        ADD_FAILURE() << "no list to drag";
        return;
    }
    const glm::vec2 from = centre - glm::vec2(0.0f, dy / 2.0f);
    const glm::vec2 to = centre + glm::vec2(0.0f, dy / 2.0f);
    world.host().PointerDown(from);
    world.RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        world.host().PointerMove(from + (to - from) * (static_cast<float>(i) / 10.0f));
        world.RunFrames(1);
    }
    world.RunFrames(3);
    world.host().PointerUp(to);
    world.RunFrames(120);
}

/// The row component of a list showing index, scrolling the list with drags until it is in
/// full view; null when it never comes.
template <class Row>
Row* RowAt(GameWorld& world, engine::LoopScrollRect* list, int index)
{
    for (int attempt = 0; attempt < 40 && list; ++attempt) {
        const auto cells = list->visibleCells();
        if (cells.empty()) return nullptr;
        // In full view: neither the first nor the last visible cell, unless at an end.
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].first != index) continue;
            const bool inner = (i > 0 || index == 0) && (i + 1 < cells.size() || index == list->totalCount() - 1);
            if (inner) return cells[i].second->GetComponent<Row>();
        }
        const bool down = cells.front().first >= index;  // the row lies above the view
        DragList(world, list, down ? -260.0f : 260.0f);
    }
    return nullptr;
}

/// Two taps on one screen point, the second pressed `gap` seconds of real time after the first
/// (at least the frame the first one's release takes), as a double click gives them; then settle
/// frames.
inline void DoubleTapAt(GameWorld& world, const glm::vec2& at, double gap, int settle = 30)
{
    const int frames = std::max(2, static_cast<int>(std::lround(gap / world.host().frameTime())));
    world.host().Tap(at);
    world.RunFrames(frames);
    world.host().Tap(at);
    world.RunFrames(2 + settle);
}

}  // namespace gametest
