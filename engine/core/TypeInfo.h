#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Value.h"

namespace engine {

using Json = nlohmann::ordered_json;

class Asset;
class Component;
class GameObject;
class Object;

/// What a field reader/writer needs from the file being read or written (the template loader
/// implements it). Object references inside a file are file-local integer ids:
///   a GameObject:   {"ref": 12}
///   a component:    {"ref": 12, "component": "TypeName"}   (first component of that type on
///                                                            object 12, base types matching)
///   none:           null
/// Assets are {"asset": "path/without/extension"}; none is null.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object with this file-local id, nullptr when unknown.
    virtual GameObject* ResolveObject(int64_t fileId) = 0;
    /// The file-local id of an object (writing), -1 when it is outside the file.
    virtual int64_t IdOf(const GameObject* obj)
    {
        (void)obj;
        return -1;
    }
    /// Loads an asset of the given C++ type by resource path; nullptr when missing.
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index assetType)
    {
        (void)path;
        (void)assetType;
        return nullptr;
    }
    /// Reports a problem with the field being read (unknown enum name, missing reference...).
    virtual void ReportError(std::string message) { (void)message; }
};

/// A serialized field: reads a JSON value into the object or writes it out.
struct FieldInfo {
    std::string name;
    /// Reads j into obj's field; false (after ctx.ReportError) when j does not fit.
    std::function<bool(Object* obj, const Json& j, FieldContext& ctx)> read;
    /// The field's value as JSON.
    std::function<Json(const Object* obj, FieldContext& ctx)> write;
};

/// A method callable by name (messages, animation events, Invoke).
struct MethodInfo {
    std::string name;
    std::function<void(Component* target, const Args& args)> invoke;
};

/// A registered component type.
struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::type_index baseType = std::type_index(typeid(void));
    /// Adds a new instance to the object; null for abstract types.
    Component* (*factory)(GameObject&) = nullptr;
    /// True when the component is this type or derives from it.
    bool (*isInstance)(const Component*) = nullptr;
    /// Hook bits (Hook::Update ...).
    uint32_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    /// The registered base type, nullptr at the top.
    const TypeInfo* base() const;
    /// This type or one of its bases has that name.
    bool IsA(std::string_view typeName) const;
    bool IsA(const TypeInfo& other) const;
    /// Field by name, walking the base types.
    const FieldInfo* FindField(std::string_view fieldName) const;
    /// Method by name, walking the base types (the most derived registration wins).
    const MethodInfo* FindMethod(std::string_view methodName) const;
    /// Every field, base types' fields first.
    std::vector<const FieldInfo*> AllFields() const;
};

}  // namespace engine
