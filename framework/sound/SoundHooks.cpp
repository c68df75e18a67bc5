/*
 * Holds one process-wide set of callbacks through which the sound code reaches the player's
 * switches. It starts as the defaults; Set and Reset overwrite it in place, so a reference from
 * Current then shows the new callbacks.
 */
#include "framework/sound/SoundHooks.h"

namespace {

SoundHooks& Storage()
{
    static SoundHooks hooks = SoundHooks::Defaults();
    return hooks;
}

}  // namespace

SoundHooks SoundHooks::Defaults()
{
    // A new player's switches are on, so sound works before the start-up hands in the record's.
    SoundHooks h;
    h.getMusicToggle = [] { return true; };
    h.getSoundToggle = [] { return true; };
    h.getShakeToggle = [] { return true; };
    h.setMusicToggle = [](bool) {};
    h.setSoundToggle = [](bool) {};
    h.setShakeToggle = [](bool) {};
    h.isInSupplyOutput = [] { return false; };
    return h;
}

SoundHooks& SoundHooks::Current()
{
    return Storage();
}

void SoundHooks::Set(SoundHooks hooks)
{
    SoundHooks defaults = Defaults();
    // Generic because the members have different function types. A member that is already set is
    // kept, an empty one takes the default.
    auto fill = [](auto& member, auto& fallback) {
        if (!member) {
            member = std::move(fallback);
        }
    };
    fill(hooks.getMusicToggle, defaults.getMusicToggle);
    fill(hooks.getSoundToggle, defaults.getSoundToggle);
    fill(hooks.getShakeToggle, defaults.getShakeToggle);
    fill(hooks.setMusicToggle, defaults.setMusicToggle);
    fill(hooks.setSoundToggle, defaults.setSoundToggle);
    fill(hooks.setShakeToggle, defaults.setShakeToggle);
    fill(hooks.isInSupplyOutput, defaults.isInSupplyOutput);
    // Stored after filling, so Current does not expose a half-filled set.
    Storage() = std::move(hooks);
}

void SoundHooks::Reset()
{
    Storage() = Defaults();
}
