/*
 * Eases the global time scale down and back up, one step per frame. Run computes each value and
 * hands it to Apply, which writes the scale and bends the fire sound's pitch to match.
 */
#include "battle/scene/SlowMotion.h"

#include <algorithm>

#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace {

float Lerp(float a, float b, float k)
{
    return a + (b - a) * k;
}

}  // namespace

void SlowMotion::Apply(float scale)
{
    // A pause set the scale to 0; the dip must not lift it.
    if (engine::Time::timeScale() <= 0.0f) return;
    engine::Time::SetTimeScale(scale);
    SceneControl* director = SceneControl::instance();
    engine::AudioSource* fire = director ? director->currentWeaponFireAudio() : nullptr;
    // Pitch stays within 0.5 to 1; a scale of 0.2 gives 0.6.
    if (fire) fire->SetPitch(Lerp(0.5f, 1.0f, std::clamp(scale, 0.0f, 1.0f)));
}

engine::Routine SlowMotion::Run()
{
    // Fallback values for when no weapon camera exists.
    float scale = 0.5f, down = 0.5f, hold = 0.5f, up = 0.5f;
    if (WeaponCameraControl* camera = WeaponCameraControl::instance()) {
        scale = camera->explodeSlowmoScale;
        down = camera->explodeSlowmoTime;
        hold = camera->explodeSlowmoPersistTime;
        up = camera->explodeSlowmoRestoreTime;
    }
    float e = 0.0f;
    while (true) {
        co_await engine::EndOfFrame{};
        // Paused frames add nothing to e, so the ramp resumes where it stopped.
        if (engine::Time::timeScale() <= 0.0f) continue;
        e += engine::Time::unscaledDeltaTime();
        // A duration of zero skips the division and jumps to the target. With the fallbacks, e =
        // 0.25 gives k = 0.5 and a scale of 0.75.
        const float k = down > 0.0f ? e / down : 1.0f;
        if (k < 1.0f) {
            Apply(Lerp(1.0f, scale, k));
        } else {
            Apply(scale);
            break;
        }
    }
    co_await engine::Seconds{hold};
    e = 0.0f;
    while (true) {
        co_await engine::EndOfFrame{};
        if (engine::Time::timeScale() <= 0.0f) continue;
        e += engine::Time::unscaledDeltaTime();
        const float k = up > 0.0f ? e / up : 1.0f;
        if (k < 1.0f) {
            Apply(Lerp(scale, 1.0f, k));
        } else {
            // Lands on exactly 1 rather than the last interpolated value.
            Apply(1.0f);
            break;
        }
    }
}
