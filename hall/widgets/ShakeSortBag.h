#pragma once

#include "engine/core/Behaviour.h"

/// The shake detector of the hall: a jump of the vertical acceleration by more than 1 g between
/// two frames, more than 2 s after the last accepted shake, vibrates (when the player allows
/// it) and asks the merge board to sort itself 1.5 s later (EVENT_SHAKE_SORT_BAG).
class ShakeSortBag : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    static constexpr float kShakeJump = 1.0f;
    static constexpr double kSpacingSeconds = 2.0;
    static constexpr int64_t kVibrateMilliseconds = 500;
    static constexpr float kSortDelaySeconds = 1.5f;

    /// Vertical acceleration (g) of the previous frame.
    float old_y = 0.0f;
    /// This frame's vertical acceleration and its change since the previous frame.
    float new_y = 0.0f;
    float d_y = 0.0f;
    /// Whole seconds since local 1970-01-01 of the last accepted shake; 0 until one.
    double mPrevShakeTime = 0.0;

    void Update() override;
};
