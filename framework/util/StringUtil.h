#pragma once

#include <array>
#include <string>

#include "engine/data/Decimal.h"

/// Big numbers for the screen: 1,000 and more are shortened with K, M, B, T, AA..AE.
class StringUtil {
public:
    /// One row of the suffix table.
    struct FormatToStringStruct {
        engine::Decimal value;
        const char* symbol;
    };

    /// The suffix table, from 1 ("") up to 10^27 ("AE").
    static const std::array<FormatToStringStruct, 10>& Range();

    /// Below 1,000 the whole number ("N0"); from 1,000 on the value over the largest power of
    /// 1,000 not above it, one decimal kept by truncation (".0" dropped), then the suffix.
    static std::string FormatNumberToString(const engine::Decimal& n);
};
