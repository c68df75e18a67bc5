/*
 * Gives the common error messages compile-time names for their language keys, which are text
 * rather than numbers because the language table looks its rows up by string.
 */
#pragma once

/// Language keys of the common error toasts.
class ErrorCode {
public:
    static constexpr const char* GoldTooLittle = "10001";
    static constexpr const char* DiamondTooLittle = "10002";
    static constexpr const char* NoEmptyBag = "10003";
    static constexpr const char* AchieveMaxGunLevel = "10004";
    static constexpr const char* BagIsLock = "10005";
    static constexpr const char* InvalidName = "10006";
    static constexpr const char* RepeatName = "10007";
    static constexpr const char* InvalidNameLen = "10008";
};
