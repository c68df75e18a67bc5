#pragma once

namespace engine {

/// Where content sits in its rectangle: the nine alignments (values as the game's data stores them).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

/// 0, 0.5 or 1 for left, centre, right columns.
inline float AnchorX(TextAnchor a)
{
    return static_cast<int>(a) % 3 * 0.5f;
}
/// 1, 0.5 or 0 for upper, middle, lower rows (y up).
inline float AnchorY(TextAnchor a)
{
    return 1.0f - static_cast<int>(a) / 3 * 0.5f;
}

}  // namespace engine
