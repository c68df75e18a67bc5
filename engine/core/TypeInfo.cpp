/*
 * Walks the chain of registered types from derived to base to answer type tests and member lookups
 * by name. Each step goes through base(), which asks TypeRegistry again, so the walks follow
 * whatever is registered at that moment.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

const TypeInfo* TypeInfo::base() const
{
    // void marks a type without a base; a type naming itself as base would otherwise make every
    // walk endless.
    if (baseType == std::type_index(typeid(void)) || baseType == type) return nullptr;
    return TypeRegistry::Find(baseType);
}

bool TypeInfo::IsA(std::string_view typeName) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == typeName) return true;
    return false;
}

bool TypeInfo::IsA(const TypeInfo& other) const
{
    // Compares addresses, so other must be the registry's own entry, not a copy.
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const
{
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was collected derived first, so reading it backwards puts base fields first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

}  // namespace engine
