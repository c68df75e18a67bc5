#pragma once

#include <string>

/// The editions (distribution channels) one build can be made for.
enum class ChannelType : int {
    Dev = 0,
    Belvane = 1,
    YouLiangHui = 2,
    RaveloTT = 3,
    RaveloGDT = 4,
    Ilmo = 5,
    RaveloTT_FC = 6,
    RaveloTT_BL = 7,
    RaveloTT_ZF = 8,
    Belvane_Vivo = 9,
    Belvane_Oppo = 10,
    Belvane_Meizu = 11,
    Belvane_Mi = 12,
    Belvane_Uc = 13,
    Zentrel = 14,
    RaveloKS = 15,
    YouLiangHuiAndroid = 16,
};

/// Processor word size of a build.
enum class ABIType : int { ABI32 = 0, ABI64 = 1 };

/// The member name of an edition ("Belvane_Mi"); the number as text for an unknown value.
std::string ChannelTypeName(ChannelType type);
