/*
 * Turns a banner kind into its name by using its number as an array index.
 */
#include "sdk/VideoTypes.h"

#include <array>

std::string EBannerTypeName(EBannerType type)
{
    // Order must match EBannerType: 6 gives "Shop", while 8 or -1 falls outside and comes back as
    // "8" or "-1".
    static constexpr std::array<const char*, 8> kNames = {"Any",      "Sign",     "Offline", "ChallengeFailed",
                                                          "TimeProp", "AddSpeed", "Shop",    "FreeGold"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(i)] : std::to_string(i);
}
