#pragma once

#include <functional>

/// Where the sound code reads and writes the player's switches and asks about the supply boost.
/// The defaults use the player record (a new player's values, all on, while none is loaded) and
/// the supply proxy; tests install their own.
class SoundHooks {
public:
    std::function<bool()> getMusicToggle;
    std::function<bool()> getSoundToggle;
    std::function<bool()> getShakeToggle;
    std::function<void(bool)> setMusicToggle;
    std::function<void(bool)> setSoundToggle;
    std::function<void(bool)> setShakeToggle;
    /// True while the supply output boost runs (hall entry picks the gold-time track then).
    std::function<bool()> isInSupplyOutput;

    /// The hooks in use.
    static SoundHooks& Current();
    /// Replaces the hooks; empty members fall back to the defaults.
    static void Set(SoundHooks hooks);
    /// Back to the player-record hooks.
    static void Reset();
    /// The hooks wired to the player record and the supply proxy.
    static SoundHooks Defaults();
};
