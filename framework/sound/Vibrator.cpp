/*
 * Sends vibration requests to one replaceable sink; Shake asks the player's switch first, Vibrate
 * does not.
 */
#include "framework/sound/Vibrator.h"

#include "engine/render/desktop/DesktopHost.h"
#include "framework/sound/SoundHooks.h"

Vibrator::Sink& Vibrator::Service()
{
    // Looked up once, on first use, like the phone's vibrator service.
    static Sink sink = [](int64_t milliseconds) { engine::DesktopHost::Vibrate(milliseconds); };
    return sink;
}

void Vibrator::Vibrate(int64_t milliseconds)
{
    Service()(milliseconds);
}

void Vibrator::Shake(int64_t milliseconds)
{
    auto& hooks = SoundHooks::Current();
    // A missing hook counts as switched on.
    if (hooks.getShakeToggle && !hooks.getShakeToggle()) {
        return;
    }
    Vibrate(milliseconds);
}

void Vibrator::SetSink(Sink sink)
{
    if (!sink) {
        sink = [](int64_t milliseconds) { engine::DesktopHost::Vibrate(milliseconds); };
    }
    // Service returns a reference to the static sink, so later calls use the new one.
    Service() = std::move(sink);
}
