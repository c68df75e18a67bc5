#pragma once

#include <string>

/// What a row of a list that pays or claims on a tap asks before it pays (the shop's privileges
/// and guns, tasks and achievements, the timed props, the attachment lists). Such a list re-sorts
/// or redraws itself after a paid tap, and another item then sits under a pointer that has not
/// moved: the second click of a double click would pay for a row the player never saw there. A
/// click at the spot of the one before, within a double click's time of it, is the second half of
/// that double click and is aimed at what its first half was: it goes ahead only when the row
/// still shows that same item. A click elsewhere, a later one, or one on the same item (a row that
/// did not move: a second gun of one level) is the player's own and goes ahead.
class RowTap {
public:
    /// Longest gap, in real seconds, between the two clicks of one double click.
    static constexpr double kDoubleClickSeconds = 0.5;
    /// Farthest the second click lands from the first, as a share of the screen's height.
    static constexpr float kSameSpotShare = 0.025f;

    /// Call first in a row's paying handler, with a key naming the list and the item the row
    /// shows now ("privilege:101"); false: the click is the second half of a double click that
    /// began on another item, and the row does nothing.
    static bool Allow(const std::string& item);

private:
    struct Last {
        bool valid = false;
        std::string item;
        double time = 0.0;
        float x = 0.0f, y = 0.0f;
    };
    static Last& State();
};
