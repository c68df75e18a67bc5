#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// A countdown label: once started it shows "mm:ss" each second down to "00:00" and stops.
/// Nothing starts it on its own.
class TimeCountdown : public UIComponent {
public:
    engine::Ref<engine::Text> TimeLabel;
    int leftSecond = 0;

    /// Nothing to remove.
    void RemoveAllListen() override {}
    /// Counts down from seconds, one step per second of game time (a running countdown restarts).
    void StartCountdown(int seconds);
    /// Lengthens the countdown (a running one goes on from the longer time).
    void AddSecond(int seconds);
    /// Minutes and seconds of leftSecond, two digits each at least ("01:05", "60:00").
    std::string FormatTime() const;

private:
    engine::Routine CountDown();

    engine::RoutineHandle mRoutine;
};
