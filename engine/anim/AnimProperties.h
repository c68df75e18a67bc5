#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class Asset;

/// What an animated property holds.
enum class AnimValueKind {
    Numbers,     ///< 1 to 4 floats (float, vectors, colours as r g b a), blended linearly
    Quaternion,  ///< x y z w, blended and normalised
    Bool,        ///< stored as 0/1, the heaviest clip decides
    Asset,       ///< an asset by path (sprites), the heaviest clip decides
};

/// One animatable property: where it lives on an object and how to read and write it.
struct AnimProperty {
    std::string typeName;
    std::string property;
    AnimValueKind kind = AnimValueKind::Numbers;
    int dimensions = 1;
    /// The object holding the property (a component of go, or go itself); nullptr when none.
    std::function<Object*(GameObject& go)> find;
    std::function<void(Object* target, float* out)> get;
    std::function<void(Object* target, const float* in)> set;
    /// Asset properties: the asset type to load and the setter.
    std::type_index assetType = std::type_index(typeid(void));
    std::function<void(Object* target, const std::shared_ptr<Asset>& asset)> setAsset;
};

/// The registry the animator binds clip curves through: (type name, property) -> accessors.
/// The engine registers Transform (localPosition, position, localRotation, localEulerAngles,
/// localScale) and GameObject "active"; other modules add their own components (engine/ui:
/// canvas-group alpha, graphic colour and alpha, image fill amount and sprite, text colour).
/// Registering the same pair again replaces the accessors; entries stay at the same address.
class AnimProperties {
public:
    static void Register(AnimProperty p);
    /// The entry, nullptr when unknown.
    static const AnimProperty* Find(std::string_view typeName, std::string_view property);
    /// Like Find, and also "prop.x" / ".y" / ".z" / ".w" / ".r" / ".g" / ".b" / ".a" for one number of
    /// a registered Numbers or Quaternion property: component is then 0..3, otherwise -1.
    static const AnimProperty* Resolve(std::string_view typeName, std::string_view property, int& component);
    static std::vector<const AnimProperty*> All();

    // Typed helpers; the component is found with GetComponent<C>().
    template <class C>
    static void RegisterFloat(std::string typeName, std::string property, std::function<float(C&)> get,
                              std::function<void(C&, float)> set)
    {
        RegisterNumbers<C>(
            std::move(typeName), std::move(property), 1, AnimValueKind::Numbers, [get](C& c, float* o) { o[0] = get(c); },
            [set](C& c, const float* v) { set(c, v[0]); });
    }
    template <class C>
    static void RegisterVec3(std::string typeName, std::string property, std::function<glm::vec3(C&)> get,
                             std::function<void(C&, const glm::vec3&)> set)
    {
        RegisterNumbers<C>(
            std::move(typeName), std::move(property), 3, AnimValueKind::Numbers,
            [get](C& c, float* o) {
                glm::vec3 v = get(c);
                o[0] = v.x;
                o[1] = v.y;
                o[2] = v.z;
            },
            [set](C& c, const float* v) { set(c, glm::vec3(v[0], v[1], v[2])); });
    }
    /// Colours are r g b a in a vec4.
    template <class C>
    static void RegisterVec4(std::string typeName, std::string property, std::function<glm::vec4(C&)> get,
                             std::function<void(C&, const glm::vec4&)> set)
    {
        RegisterNumbers<C>(
            std::move(typeName), std::move(property), 4, AnimValueKind::Numbers,
            [get](C& c, float* o) {
                glm::vec4 v = get(c);
                o[0] = v.x;
                o[1] = v.y;
                o[2] = v.z;
                o[3] = v.w;
            },
            [set](C& c, const float* v) { set(c, glm::vec4(v[0], v[1], v[2], v[3])); });
    }
    template <class C>
    static void RegisterQuat(std::string typeName, std::string property, std::function<glm::quat(C&)> get,
                             std::function<void(C&, const glm::quat&)> set)
    {
        RegisterNumbers<C>(
            std::move(typeName), std::move(property), 4, AnimValueKind::Quaternion,
            [get](C& c, float* o) {
                glm::quat q = get(c);
                o[0] = q.x;
                o[1] = q.y;
                o[2] = q.z;
                o[3] = q.w;
            },
            [set](C& c, const float* v) { set(c, glm::quat(v[3], v[0], v[1], v[2])); });
    }
    template <class C>
    static void RegisterBool(std::string typeName, std::string property, std::function<bool(C&)> get,
                             std::function<void(C&, bool)> set)
    {
        RegisterNumbers<C>(
            std::move(typeName), std::move(property), 1, AnimValueKind::Bool,
            [get](C& c, float* o) { o[0] = get(c) ? 1.0f : 0.0f; }, [set](C& c, const float* v) { set(c, v[0] > 0.5f); });
    }
    /// An asset property (a sprite): A is the asset type loaded for the keys' paths.
    template <class C, class A>
    static void RegisterAsset(std::string typeName, std::string property,
                              std::function<void(C&, const std::shared_ptr<A>&)> set)
    {
        AnimProperty p;
        p.typeName = std::move(typeName);
        p.property = std::move(property);
        p.kind = AnimValueKind::Asset;
        p.find = &FindComponent<C>;
        p.assetType = std::type_index(typeid(A));
        p.setAsset = [set](Object* o, const std::shared_ptr<Asset>& a) {
            set(*static_cast<C*>(o), std::dynamic_pointer_cast<A>(a));
        };
        Register(std::move(p));
    }

    /// Registers the Transform properties and GameObject "active". Idempotent.
    static void RegisterCoreProperties();

private:
    template <class C>
    static Object* FindComponent(GameObject& go)
    {
        if constexpr (std::is_same_v<C, GameObject>) return &go;
        else return go.GetComponent<C>();
    }
    template <class C, class Get, class Set>
    static void RegisterNumbers(std::string typeName, std::string property, int dims, AnimValueKind kind, Get get, Set set)
    {
        AnimProperty p;
        p.typeName = std::move(typeName);
        p.property = std::move(property);
        p.kind = kind;
        p.dimensions = dims;
        p.find = &FindComponent<C>;
        p.get = [get](Object* o, float* out) { get(*static_cast<C*>(o), out); };
        p.set = [set](Object* o, const float* in) { set(*static_cast<C*>(o), in); };
        Register(std::move(p));
    }
};

}  // namespace engine
