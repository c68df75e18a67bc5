#pragma once

#include <string>

/// Rewarded-video placement; the number is also sent in analytics and keys adapter slots.
enum class EVideoType : int {
    SignVideo = 1,
    LuckyVideo = 2,
    FreeGun = 3,
    FreeUpGun = 4,
    Offline = 5,
    SpeedUp = 6,
    GunUnlock = 7,
    Supply = 8,
    LevelUp = 9,
    Challenge = 10,
    ExchangeGold = 11,
    ReviveVideo = 12,
    StageReward = 13,
    ChallengeReward = 14,
    PopAd = 15,
    ChallengeReviveVideo = 16,
    OpenBoxVideo = 17,
    BattleAssistanceVideo = 18,
    PendantBox = 19,
    PendantBoxExtra = 20,
};

/// Outcome of one rewarded-video request.
enum class VideoResult : int { Success = 0, NotSupport = 1, Error = 2, IsNotReady = 3, Frequency = 4 };

/// Banner kind, one per window that shows a banner.
enum class EBannerType : int {
    Any = 0,
    Sign = 1,
    Offline = 2,
    ChallengeFailed = 3,
    TimeProp = 4,
    AddSpeed = 5,
    Shop = 6,
    FreeGold = 7
};

/// The member name of a banner kind ("Sign"); the number as text for an unknown value.
std::string EBannerTypeName(EBannerType type);
