/*
 * Fades a black image in and out by running two blends in sequence, each for half of switchTime.
 */
#include "battle/scene/BattleSwitchScene.h"

#include "engine/core/Time.h"
#include "engine/ui/widgets/Image.h"

void BattleSwitchScene::PlaySwitch(float time)
{
    switchTime = time;
    if (gameObject()->activeInHierarchy()) StartRoutine(Fade());
}

engine::Routine BattleSwitchScene::Blend(float from, float to, float seconds)
{
    float e = 0.0f;
    for (;;) {
        // The cap makes the last step land exactly on the end value, and a duration of zero or
        // less jumps there at once without dividing.
        const float f = seconds > 0.0f ? std::min(e / seconds, 1.0f) : 1.0f;
        if (engine::Image* img = image.Get()) img->SetColor(engine::Color(0, 0, 0, from + (to - from) * f));
        if (f >= 1.0f) co_return;
        co_await engine::NextFrame{};
        e += engine::Time::deltaTime();
    }
}

engine::Routine BattleSwitchScene::Fade()
{
    const float half = switchTime * 0.5f;
    co_await Blend(0.0f, 1.0f, half);
    co_await Blend(1.0f, 0.0f, half);
    // Stopping everything here also ends a second fade started meanwhile.
    StopAllRoutines();
}
