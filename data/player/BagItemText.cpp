/*
 * Converts a bag slot to and from its four-piece comma text. ToValue splits the text, checks the
 * piece count before changing a field, then parses each piece.
 */
#include "data/player/BagItemText.h"

#include <vector>

#include "engine/data/NumberText.h"
#include "framework/util/CastUtil.h"
#include "framework/services/Log.h"

namespace {

std::vector<std::string_view> SplitComma(std::string_view text)
{
    // The pieces are views into the caller's text and are valid only as long as it is. Empty
    // pieces count: "5,,0," gives four, the last one empty.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(',', start);
        if (pos == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Adding 32 lowers ASCII letters only, so the result does not depend on the locale.
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string BagItemText::ValueToString() const
{
    return std::to_string(Index) + "," + std::to_string(mGunId) + "," + engine::DoubleToString(BirthTime) + "," +
           (IsUnlock ? "True" : "False");
}

bool BagItemText::ToValue(std::string_view text)
{
    std::vector<std::string_view> parts = SplitComma(text);
    if (parts.size() != 4) {
        Log::Error("string to bagitem fail : " + std::string(text));
        // Index and IsPlayGunAppear keep their earlier values here.
        mGunId = 0;
        BirthTime = 0.0;
        IsUnlock = false;
        return false;
    }
    Index = CastUtil::ParseUint(parts[0], 0);
    mGunId = CastUtil::ParseUint(parts[1], 0);
    BirthTime = CastUtil::ParseDouble(parts[2], 0.0);
    // Any other text, even "1", reads as locked.
    IsUnlock = EqualsIgnoreCase(parts[3], "true");
    return true;
}
