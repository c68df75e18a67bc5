#pragma once
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

/// Registered component types by name and by C++ type. Registration is explicit: each module
/// has one function (RegisterCoreTypes, RegisterUiTypes, ...) called at start-up; registering
/// the same type again replaces its entry. Use Reflect<T> (Reflect.h) to register.
class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find()
    {
        return Find(std::type_index(typeid(T)));
    }
    /// The registered type of a live component (most derived registered type in its chain).
    static const TypeInfo* FindFor(const Component& c);
    /// Calls the named method on the component when its type has it; false when not.
    static bool Invoke(Component* target, std::string_view method, const Args& args = {});
    /// Every registered type.
    static std::vector<const TypeInfo*> All();
    /// Adds or replaces the entry (used by Reflect<T>); the returned entry stays valid.
    static TypeInfo& Add(TypeInfo info);
};

/// Registers Component, Behaviour and Transform. Idempotent.
void RegisterCoreTypes();

}  // namespace engine
