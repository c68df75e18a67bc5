/*
 * Turns an edition value into its member name by a bounds-checked table lookup.
 */
#include "data/net/ChannelType.h"

#include <array>

std::string ChannelTypeName(ChannelType type)
{
    // Indexed by the enum value, so the order must follow ChannelType without gaps: 12 gives
    // "Belvane_Mi", while 17 is past the end and gives "17".
    static constexpr std::array<const char*, 17> kNames = {
        "Dev",         "Belvane",     "YouLiangHui", "RaveloTT",     "RaveloGDT",         "Ilmo",
        "RaveloTT_FC", "RaveloTT_BL", "RaveloTT_ZF", "Belvane_Vivo", "Belvane_Oppo",      "Belvane_Meizu",
        "Belvane_Mi",  "Belvane_Uc",  "Zentrel",     "RaveloKS",     "YouLiangHuiAndroid"};
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(kNames.size())) {
        return std::to_string(index);
    }
    return kNames[static_cast<std::size_t>(index)];
}
