/*
 * Stores the registered component types and finds them by name, by C++ type or from a live
 * component. Add fills one shared state; the lookups read it, and FindFor also caches its answers
 * there. Invoke goes from a component's type to a named method and calls it.
 */
#include "engine/core/TypeRegistry.h"

#include <deque>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
namespace {
struct RegistryState {
    // Both maps and callers keep pointers into this; push_back on a deque leaves existing elements
    // where they are, which a vector would not.
    std::deque<TypeInfo> types;  // stable addresses
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    // Dynamic types that are not registered themselves, mapped to their nearest registered type.
    std::unordered_map<std::type_index, const TypeInfo*> derivedCache;
};
RegistryState& S()
{
    static RegistryState s;
    return s;
}
int Depth(const TypeInfo* t)
{
    int d = 0;
    for (; t; t = t->base()) ++d;
    return d;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name)
{
    auto& s = S();
    auto it = s.byName.find(std::string(name));
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type)
{
    auto& s = S();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Component& c)
{
    // Component is polymorphic, so typeid gives the dynamic type, not Component.
    std::type_index dyn(typeid(c));
    if (const TypeInfo* t = Find(dyn)) return t;
    auto& s = S();
    if (auto it = s.derivedCache.find(dyn); it != s.derivedCache.end()) return it->second;
    const TypeInfo* best = nullptr;
    int bestDepth = -1;
    for (const auto& t : s.types) {
        // Several types in one chain can match; the one with the most registered bases wins. With
        // A, then B derived from A, depths 1 and 2 pick B.
        if (!t.isInstance || !t.isInstance(&c)) continue;
        int d = Depth(&t);
        if (d > bestDepth) {
            best = &t;
            bestDepth = d;
        }
    }
    // A null result is cached too, so an unmatched type is scanned once until the next Add.
    s.derivedCache[dyn] = best;
    return best;
}

bool TypeRegistry::Invoke(Component* target, std::string_view method, const Args& args)
{
    if (!target || !target->typeInfo()) return false;
    const MethodInfo* m = target->typeInfo()->FindMethod(method);
    if (!m) return false;
    m->invoke(target, args);
    return true;
}

std::vector<const TypeInfo*> TypeRegistry::All()
{
    std::vector<const TypeInfo*> out;
    for (const auto& t : S().types) out.push_back(&t);
    return out;
}

TypeInfo& TypeRegistry::Add(TypeInfo info)
{
    auto& s = S();
    // A new or changed type may be a nearer match than a cached one.
    s.derivedCache.clear();
    if (auto it = s.byType.find(info.type); it != s.byType.end()) {
        TypeInfo* existing = it->second;
        // Must run before the move below overwrites the old name, or the old key would stay in
        // byName.
        if (existing->name != info.name) s.byName.erase(existing->name);
        *existing = std::move(info);
        s.byName[existing->name] = existing;
        return *existing;
    }
    s.types.push_back(std::move(info));
    TypeInfo* t = &s.types.back();
    // If another type already has this name, the name now leads here; the earlier one stays
    // reachable by type.
    s.byName[t->name] = t;
    s.byType.emplace(t->type, t);
    return *t;
}

}  // namespace engine
