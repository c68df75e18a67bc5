/*
 * Holds the fixed texts that tell one kind of server log from another. Each starts with "Module:"
 * and a module name, some add an "action:" part, and all end in "|", so further parts can be
 * appended directly. The texts are data read outside the program: changing one changes the log,
 * whereas renaming a constant does not.
 */
#pragma once

/// The log-type texts of the server analytics logs.
struct AnalysisName {
    static constexpr const char* Install = "Module:install|";
    static constexpr const char* Login = "Module:login|";
    static constexpr const char* DayLogin = "Module:dayLogin|";
    // Spelled with a hyphen, unlike the next text, which has none; neither is a prefix of the
    // other.
    static constexpr const char* TutorialStep = "Module:tutorial-step|";
    static constexpr const char* TutorialTypeAndStep = "Module:tutorialtypestep|";
    static constexpr const char* LevelUp = "Module:levelup|";
    static constexpr const char* Sign = "Module:sign|action:7days|";
    // The text says "lottery" where the constant says LuckyDraw, so search logs by the text and
    // not by the constant's name.
    static constexpr const char* LuckyDraw = "Module:lottery|action:start|";
    static constexpr const char* Compose = "Module:compose|";
    // Also the beginning of the three shop texts with an action below, so matching on this prefix
    // alone catches "Module:shop|action:freegold|" too.
    static constexpr const char* Shop = "Module:shop|";
    static constexpr const char* UnlockGun = "Module:unlockgun|";
    // Shares the "video" module with ShowVideo and ForceWatchOnce; only the action part separates
    // the three.
    static constexpr const char* WatchVideo = "Module:video|action:watch|";
    static constexpr const char* ShowVideo = "Module:video|action:show|";
    static constexpr const char* CoinAdd = "Module:coinadd|";
    static constexpr const char* AirBorne = "Module:airborne|";
    static constexpr const char* SpeedUp = "Module:speedup|action:start|";
    static constexpr const char* ShopFreeGold = "Module:shop|action:freegold|";
    static constexpr const char* ShopFreeUpGun = "Module:shop|action:freeupgun|";
    static constexpr const char* ShopFreeGun = "Module:shop|action:freegun|";
    // Battle and challenge logs use the same action words, so the module part is needed to tell
    // "start", "revive" or "settle" of one from the other.
    static constexpr const char* BattleStart = "Module:battle|action:start|";
    static constexpr const char* BattleRevive = "Module:battle|action:revive|";
    static constexpr const char* BattleSettle = "Module:battle|action:settle|";
    static constexpr const char* BattleExit = "Module:battle|action:exit|";
    static constexpr const char* ChallengeStart = "Module:challenge|action:start|";
    static constexpr const char* ChallengeRevive = "Module:challenge|action:revive|";
    static constexpr const char* ChallengeSettle = "Module:challenge|action:settle|";
    static constexpr const char* OfflineReward = "Module:offline|action:single|";
    static constexpr const char* OfflineRewardDouble = "Module:offline|action:double|";
    static constexpr const char* TimeProp = "Module:timeprop|";
    static constexpr const char* Task = "Module:task|action:done|";
    static constexpr const char* Achievement = "Module:achieve|action:done|";
    static constexpr const char* ForceWatchOnce = "Module:video|action:forceplay|";
    static constexpr const char* EnterMountingsView = "Module:entermountings|";
    // Reserved: no feature sends these.
    static constexpr const char* LoadStep = "Module:loadstep|";
    static constexpr const char* UserInfo = "Module:userinfo|";
    static constexpr const char* Explorer = "Module:explorer|";
    static constexpr const char* UserItemInfo = "Module:useriteminfo|";
    static constexpr const char* ChallengeExit = "Module:challenge|action:exit|";
    static constexpr const char* OfflineRewardThree = "Module:offline|action:three|";
    // Has the same action as WatchVideo; the module part alone marks it as a banner log.
    static constexpr const char* BannerClick = "Module:banner|action:watch|";
};
