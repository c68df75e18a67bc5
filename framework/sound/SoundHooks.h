#pragma once

#include <functional>

/// Where the sound code reads and writes the player's switches and asks about the supply boost.
/// The start-up hands in the game's, on the player record and the supply proxy; until then, and
/// for members left empty, the defaults answer as for a new player (all on, no boost) and keep
/// nothing. Tests install their own.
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
    /// Back to the defaults.
    static void Reset();
    /// A new player's switches, all on; writes are dropped; no supply boost.
    static SoundHooks Defaults();
};
