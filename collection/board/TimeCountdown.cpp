/*
 * Drives a label from a routine that reads leftSecond afresh on each pass, which is why AddSecond
 * can lengthen a running countdown by changing that one number.
 */
#include "collection/board/TimeCountdown.h"

#include <cstdio>

#include "engine/core/Debug.h"

void TimeCountdown::StartCountdown(int seconds)
{
    leftSecond = seconds;
    if (mRoutine) StopRoutine(mRoutine);
    mRoutine = StartRoutine(CountDown());
}

void TimeCountdown::AddSecond(int seconds)
{
    leftSecond += seconds;
}

std::string TimeCountdown::FormatTime() const
{
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d", leftSecond / 60, leftSecond % 60);
    engine::Debug::Log(std::string("timeStr is ") + text);
    return text;
}

engine::Routine TimeCountdown::CountDown()
{
    // Zero is shown too: a start at 2 shows 2, 1 and 0, then leaves leftSecond at -1.
    while (leftSecond >= 0) {
        engine::Debug::Log("this.leftSecond is " + std::to_string(leftSecond));
        if (engine::Text* label = TimeLabel.Get()) label->SetText(FormatTime());
        co_await engine::Seconds{1.0};
        --leftSecond;
    }
    mRoutine = {};
}
