/*
 * Maps enum types and enum names to their member lists in one static state. Add fills both maps, a
 * lookup by name goes through the type index to the same EnumInfo, and NameOf and ValueOf then
 * scan the members in order, so the first match wins. There is no locking here.
 */
#include "engine/reflect/EnumRegistry.h"

#include <charconv>
#include <unordered_map>

namespace engine {
namespace {
struct EnumState {
    std::unordered_map<std::type_index, EnumRegistry::EnumInfo> byType;
    std::unordered_map<std::string, std::type_index> byName;
};
EnumState& S()
{
    static EnumState s;
    return s;
}
}  // namespace

void EnumRegistry::Add(std::type_index type, EnumInfo info)
{
    auto& s = S();
    // emplace leaves an existing key alone, so the old entry goes first to let the latest
    // registration win.
    s.byName.erase(info.name);
    s.byName.emplace(info.name, type);
    s.byType[type] = std::move(info);
}

const EnumRegistry::EnumInfo* EnumRegistry::Find(std::type_index type)
{
    auto& s = S();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : &it->second;
}

const EnumRegistry::EnumInfo* EnumRegistry::Find(std::string_view enumName)
{
    auto& s = S();
    auto it = s.byName.find(std::string(enumName));
    return it == s.byName.end() ? nullptr : Find(it->second);
}

const std::string* EnumRegistry::NameOf(std::type_index type, int64_t value)
{
    const EnumInfo* e = Find(type);
    if (!e) return nullptr;
    for (const auto& [n, v] : e->members)
        if (v == value) return &n;
    return nullptr;
}

std::optional<int64_t> EnumRegistry::ValueOf(std::type_index type, std::string_view name)
{
    if (const EnumInfo* e = Find(type))
        for (const auto& [n, v] : e->members)
            if (n == name) return v;
    // A plain number is accepted too.
    int64_t v = 0;
    // The parse must reach the end of the text: "12" gives 12, "12a" gives nullopt.
    auto* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, v);
    if (!name.empty() && ec == std::errc() && p == end) return v;
    return std::nullopt;
}

}  // namespace engine
