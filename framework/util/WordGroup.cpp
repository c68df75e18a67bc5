/*
 * Backs the bucket with a vector, so a reference from GetWord may not outlive the next Add.
 */
#include "framework/util/WordGroup.h"

void WordGroup::Add(std::u16string rest)
{
    groupList.push_back(std::move(rest));
}

int WordGroup::Count() const
{
    return static_cast<int>(groupList.size());
}

const std::u16string& WordGroup::GetWord(int index) const
{
    return groupList[static_cast<std::size_t>(index)];
}
