/*
 * Shortens a large amount by finding its power of 1,000 in a table built on first use, dividing by
 * it and cutting the quotient's text after one decimal.
 */
#include "framework/util/StringUtil.h"

#include "engine/data/NumberText.h"

using engine::Decimal;

const std::array<StringUtil::FormatToStringStruct, 10>& StringUtil::Range()
{
    static const std::array<FormatToStringStruct, 10> range = [] {
        std::array<FormatToStringStruct, 10> rows{};
        const char* symbols[10] = {"", "K", "M", "B", "T", "AA", "AB", "AC", "AD", "AE"};
        Decimal value = Decimal::One;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i] = {value, symbols[i]};
            value = value * Decimal(1000);
        }
        return rows;
    }();
    return range;
}

std::string StringUtil::FormatNumberToString(const Decimal& n)
{
    const auto& range = Range();
    std::size_t index = 0;
    // Searches from the largest row down, so the first hit gives the right suffix; stopping at 1
    // keeps the unsigned counter from wrapping below 0.
    for (std::size_t i = range.size() - 1; i >= 1; --i) {
        if (n >= range[i].value) {
            index = i;
            break;
        }
    }
    if (n < range[1].value) {
        return engine::DecimalToString(n, "N0");
    }
    const Decimal x = n / range[index].value;
    if (Decimal::Truncate(x) == x) {
        return engine::DecimalToString(x, "N0") + range[index].symbol;
    }
    // Cutting the text truncates rather than rounds: 1,290 gives 1.29, then 1.2K, while 1,050
    // gives 1.05, then 1.0, then 1K.
    std::string text = x.ToString();
    const auto point = text.find('.');
    if (point != std::string::npos && point + 1 < text.size()) {
        text.resize(point + 2);
        if (text.back() == '0') {
            text.resize(point);
        }
    }
    return text + range[index].symbol;
}
