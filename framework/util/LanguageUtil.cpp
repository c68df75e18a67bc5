/*
 * Turns a text key into its text through one replaceable lookup, kept in a function-local static
 * so that it exists whenever it is first asked for.
 */
#include "framework/util/LanguageUtil.h"

namespace {

LanguageUtil::Lookup& Table()
{
    static LanguageUtil::Lookup table;
    return table;
}

}  // namespace

std::string LanguageUtil::GetLanguage(const std::string& key)
{
    const Lookup& table = Table();
    if (!table) {
        return key;
    }
    const std::string* text = table(key);
    return text != nullptr ? *text : key;
}

void LanguageUtil::SetTable(Lookup lookup)
{
    Table() = std::move(lookup);
}

bool LanguageUtil::HasTable()
{
    return static_cast<bool>(Table());
}
