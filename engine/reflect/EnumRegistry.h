#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// Member names of registered enumerations, both ways.
class EnumRegistry {
public:
    struct EnumInfo {
        std::string name;
        std::vector<std::pair<std::string, int64_t>> members;
    };
    static void Add(std::type_index type, EnumInfo info);
    static const EnumInfo* Find(std::type_index type);
    static const EnumInfo* Find(std::string_view enumName);
    /// Name of a value, nullptr when the value has no name or the enum is unknown.
    static const std::string* NameOf(std::type_index type, int64_t value);
    /// Value of a name, nullopt when unknown.
    static std::optional<int64_t> ValueOf(std::type_index type, std::string_view name);
};

/// Registers the member names of E: ReflectEnum<E>("E", {{"A", E::A}, {"B", E::B}}).
template <class E>
void ReflectEnum(std::string name, std::initializer_list<std::pair<const char*, E>> members)
{
    EnumRegistry::EnumInfo info{std::move(name), {}};
    for (const auto& [n, v] : members) info.members.emplace_back(n, static_cast<int64_t>(v));
    EnumRegistry::Add(std::type_index(typeid(E)), std::move(info));
}

/// The member name of e; the number as text when it has no registered name.
template <class E>
std::string EnumToString(E e)
{
    if (auto* n = EnumRegistry::NameOf(std::type_index(typeid(E)), static_cast<int64_t>(e))) return *n;
    return std::to_string(static_cast<int64_t>(e));
}

/// Reads a member name (or a number text); false and out untouched when unknown.
template <class E>
bool EnumFromString(std::string_view text, E& out)
{
    if (auto v = EnumRegistry::ValueOf(std::type_index(typeid(E)), text)) {
        out = static_cast<E>(*v);
        return true;
    }
    return false;
}

}  // namespace engine
