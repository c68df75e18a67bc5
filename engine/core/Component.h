#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

/// Opt-in per-frame hooks; a Behaviour type lists them in `static constexpr uint32_t kHooks`.
namespace Hook {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Update = 1u << 0;
inline constexpr uint32_t LateUpdate = 1u << 1;
inline constexpr uint32_t FixedUpdate = 1u << 2;
}  // namespace Hook

/// Anything attached to a GameObject. Created only through GameObject::AddComponent.
/// (The GetComponent forwarders need GameObject.h, which Transform.h and Behaviour.h bring in.)
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    /// The owning object (never null once attached).
    GameObject* gameObject() const { return mGameObject; }
    /// The owning object's transform.
    Transform* transform() const;
    /// The registered type of this component (most derived registered type), or nullptr.
    const TypeInfo* typeInfo() const { return mTypeInfo; }
    /// Per-frame hooks this component takes part in (Hook bits).
    uint32_t hooks() const { return mHooks; }
    /// True for Behaviour and everything derived from it.
    bool isBehaviour() const { return mIsBehaviour; }

    /// Same as gameObject()->GetComponent<T>().
    template <class T, class G = GameObject>
    T* GetComponent() const
    {
        return static_cast<G*>(mGameObject)->template GetComponent<T>();
    }
    template <class T, class G = GameObject>
    std::vector<T*> GetComponents() const
    {
        return static_cast<G*>(mGameObject)->template GetComponents<T>();
    }
    template <class T, class G = GameObject>
    T* GetComponentInParent(bool includeInactive = false) const
    {
        return static_cast<G*>(mGameObject)->template GetComponentInParent<T>(includeInactive);
    }
    template <class T, class G = GameObject>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        return static_cast<G*>(mGameObject)->template GetComponentInChildren<T>(includeInactive);
    }
    template <class T, class G = GameObject>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        return static_cast<G*>(mGameObject)->template GetComponentsInChildren<T>(includeInactive);
    }
    /// Forwarders of the GameObject message calls.
    void SendMessage(std::string_view method, const Args& args = {}) const;
    void SendMessageUpwards(std::string_view method, const Args& args = {}) const;
    void BroadcastMessage(std::string_view method, const Args& args = {}) const;
    /// Shorthands of the owner's tag and name.
    bool CompareTag(std::string_view tag) const;

protected:
    bool mIsBehaviour = false;

private:
    friend class GameObject;
    friend class Runtime;
    friend class RuntimeAccess;
    GameObject* mGameObject = nullptr;
    const TypeInfo* mTypeInfo = nullptr;
    uint32_t mHooks = 0;
    bool mInBatch = false;  // created inside an AwakeBatch that has not finished yet
    bool mDying = false;    // DestroyImmediate is running for it
};

}  // namespace engine
