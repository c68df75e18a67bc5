/*
 * Holds one lazily created FilterWord and sends each text through it as its source text. The word
 * list must be set before the first filtering call, because the dictionary is built only then.
 */
#include "framework/util/FilterWordUtil.h"

#include <memory>

#include "framework/util/FilterWord.h"

namespace {

std::unique_ptr<FilterWord>& Instance()
{
    static std::unique_ptr<FilterWord> instance;
    return instance;
}

}  // namespace

FilterWord& FilterWordUtil::filterWord()
{
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<FilterWord>();
    }
    return *instance;
}

std::string FilterWordUtil::Filter(const std::string& text)
{
    FilterWord& filter = filterWord();
    filter.SetSourceText(text);
    return filter.Filter(u'*');
}

bool FilterWordUtil::IsInvaild(const std::string& text)
{
    return Filter(text) != text;
}

void FilterWordUtil::Reset()
{
    // References obtained earlier from filterWord() dangle after this.
    Instance().reset();
}
