#include "engine/core/StaticResets.h"

#include <algorithm>

namespace engine {

StaticResets& StaticResets::Global()
{
    static StaticResets resets;
    return resets;
}

void StaticResets::Add(std::string name, Reset reset)
{
    if (!reset) return;
    const bool known = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.name == name; });
    if (!known) mEntries.push_back({std::move(name), std::move(reset)});
}

void StaticResets::RunAll() const
{
    // A reset may add another (it registers types again): the pass keeps to the list it began with.
    const std::vector<Entry> entries = mEntries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->reset();
}

std::vector<std::string> StaticResets::Names() const
{
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const Entry& e : mEntries) names.push_back(e.name);
    return names;
}

}  // namespace engine
