#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

namespace engine {

class Scene;
struct TypeInfo;
class GameObject;

/// The root objects of a scene in sibling order (defined with Scene).
const std::vector<GameObject*>& SceneRoots(const Scene* scene);

/// A scene object: name, tag, layer, active flag, a Transform and components.
/// Owned by the Runtime; destroyed through Object::Destroy / DestroyImmediate.
class GameObject final : public Object {
public:
    /// Creates an active object; without a parent it becomes a root of the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Creates an active root object in the given scene (the active scene when null).
    static GameObject* CreateInScene(std::string name, Scene* scene);

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    /// "Untagged" by default.
    const std::string& tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }
    int layer() const { return mLayer; }
    /// Layer number 0..31 (other values are ignored).
    void SetLayer(int layer);

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    /// Activation runs Awake (first time) and OnEnable; deactivation runs OnDisable and stops
    /// the routines of every behaviour below.
    void SetActive(bool active);

    Transform* transform() const { return mTransform; }
    Scene* scene() const { return mScene; }

    // Components.
    /// Adds a new T (runs Awake/OnEnable now when the object is active). A Transform-derived T
    /// replaces the object's Transform.
    template <class T>
    T* AddComponent();
    /// Adds a component of a registered type through its factory; nullptr when it has none.
    Component* AddComponent(const TypeInfo& type);
    /// Adds by registered type name; nullptr when unknown.
    Component* AddComponent(std::string_view typeName);
    template <class T>
    T* GetComponent() const;
    /// First component whose registered type is (or derives from) typeName.
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Self included; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    /// Self included, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// All components in order (the Transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    // Finding objects.
    /// An active object by name, or by "a/b/c" path from a root ("/a/b" the same).
    static GameObject* Find(std::string_view nameOrPath);
    /// An active object by a path whose first name is any active object's, not only a root's
    /// ("Shop/Panel/Close" under whatever layer holds the shop's view), nullptr when none.
    static GameObject* FindFromAny(std::string_view path);
    /// First active object with the tag, nullptr when none.
    static GameObject* FindWithTag(std::string_view tag);
    /// Every component of type T in every loaded scene, depth first.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// First such component, nullptr when none.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    /// Calls fn(GameObject*) for every object of every scene, depth first (inactive included).
    template <class Fn>
    static void ForEachObject(Fn&& fn);

    // Messages: methods registered by name in the type registry; no receiver is fine.
    // Objects inactive in the hierarchy receive nothing; disabled behaviours still do.
    /// Every component of this object.
    void SendMessage(std::string_view method, const Args& args = {});
    /// Every component of this object and of each ancestor, nearest first.
    void SendMessageUpwards(std::string_view method, const Args& args = {});
    /// Every component of this object and of its active descendants.
    void BroadcastMessage(std::string_view method, const Args& args = {});

private:
    friend class Object;
    friend class Transform;
    friend class Runtime;
    friend class RuntimeAccess;
    friend class Scene;
    GameObject();
    ~GameObject() override;

    Component* AttachComponent(std::unique_ptr<Component> c, uint32_t hooks);
    Transform* ReplaceTransform(std::unique_ptr<Transform> t);
    template <class T>
    static constexpr uint32_t HooksOf()
    {
        if constexpr (requires { T::kHooks; }) return T::kHooks;
        else return 0;
    }
    static std::vector<Scene*> LoadedScenesForSearch();
    void DeliverMessage(std::string_view method, const Args& args, std::vector<Ref<Component>>& receivers);

    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mDestroying = false;
    Transform* mTransform = nullptr;
    Scene* mScene = nullptr;
    std::vector<std::unique_ptr<Component>> mComponents;
};

// ---- templates ----

namespace detail {

/// c viewed as a T, like dynamic_cast<T*>(c) (c not null). The offset from a component to its T
/// part is fixed for each concrete class, so it is learnt once per class and then reused: the
/// component searches walk whole scenes every frame, and a failing dynamic_cast compares type
/// names at every level of the class tree.
template <class T>
T* ComponentCast(Component* c)
{
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t delta;
        bool isT;
    };
    static thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.delta) : nullptr;
    T* t = dynamic_cast<T*>(c);
    known.push_back(Known{type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0, t != nullptr});
    return t;
}

}  // namespace detail

template <class T>
T* GameObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        return static_cast<T*>(ReplaceTransform(std::make_unique<T>()));
    } else {
        return static_cast<T*>(AttachComponent(std::make_unique<T>(), HooksOf<T>()));
    }
}

template <class T>
T* GameObject::GetComponent() const
{
    for (const auto& c : mComponents)
        if (auto* t = detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : mComponents)
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (const Transform* t = mTransform; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !mActiveInHierarchy) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : mTransform->children())
        if (T* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents)
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* child : mTransform->children()) child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
}

template <class Fn>
void GameObject::ForEachObject(Fn&& fn)
{
    struct Walk {
        static void Go(GameObject* go, Fn& f)
        {
            f(go);
            for (Transform* child : go->transform()->children()) Go(child->gameObject(), f);
        }
    };
    for (Scene* s : LoadedScenesForSearch())
        for (GameObject* root : SceneRoots(s)) Walk::Go(root, fn);
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive)
{
    std::vector<T*> out;
    for (Scene* s : LoadedScenesForSearch())
        for (GameObject* root : SceneRoots(s)) root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive)
{
    for (Scene* s : LoadedScenesForSearch())
        for (GameObject* root : SceneRoots(s))
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

}  // namespace engine
