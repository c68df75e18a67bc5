/*
 * Compile-time sound paths, kept as plain strings so that code can hand them to SoundManager,
 * which finds the table row with an equal Path. Nothing here loads or checks a sound. All repeats
 * the constants by hand, so a new constant has to be added there and the array size raised: too
 * many entries fail to compile, too few leave null pointers at its end.
 */
#pragma once

#include <array>

/// The sound paths played by code; every one has a row in the sound table.
class SoundName {
public:
    static constexpr const char* Button = "sounds/UI/Button";
    static constexpr const char* CloseWindow = "sounds/UI/CloseWindow";
    static constexpr const char* Supply = "sounds/UI/Supply";
    static constexpr const char* GainGold = "sounds/UI/GainGold";
    static constexpr const char* GainGem = "sounds/UI/GainGem";
    static constexpr const char* SpendGold = "sounds/UI/SpendGold";
    static constexpr const char* SpendGem = "sounds/UI/SpendGem";
    static constexpr const char* LuckyDraw = "sounds/UI/LuckyDraw";
    // OpenBagBox holds the same text, so both names reach the same table row and a new path has to
    // be set in both.
    static constexpr const char* Merge = "sounds/UI/Merge";
    /// Opening a bag box reuses the merge sound.
    static constexpr const char* OpenBagBox = "sounds/UI/Merge";
    static constexpr const char* BGM0 = "sounds/UI/BGM0";
    static constexpr const char* BGM1 = "sounds/UI/BGM1";
    static constexpr const char* LevelUp = "sounds/UI/LevelUp";
    static constexpr const char* Unlock = "sounds/UI/Unlock";
    static constexpr const char* Victory = "sounds/UI/Victory";
    static constexpr const char* Lose = "sounds/UI/Lose";
    static constexpr const char* CountDownBeep = "sounds/UI/CountDownBeep";
    static constexpr const char* SubLevel1 = "sounds/UI/SubLevel1";
    static constexpr const char* SubLevel2 = "sounds/UI/SubLevel2";

    /// All 19 constants in declaration order (OpenBagBox repeats Merge).
    static constexpr std::array<const char*, 19> All = {
        Button, CloseWindow, Supply,  GainGold, GainGem, SpendGold, SpendGem,      LuckyDraw, Merge,     OpenBagBox,
        BGM0,   BGM1,        LevelUp, Unlock,   Victory, Lose,      CountDownBeep, SubLevel1, SubLevel2,
    };
};
