#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/services/SingleManger.h"

#include <functional>

/// Base of the manager components: T is a Behaviour. First access (or the first after the
/// component was destroyed) makes a scene-surviving object named after T with a new T on it;
/// it never searches the scene for an existing T.
template <class T>
class SingleMonoManager : public engine::Behaviour {
public:
    /// The one T component, made on demand.
    static T* Instance()
    {
        T* current = sInstance.Get();
        if (!current) {
            engine::GameObject* go = engine::GameObject::Create(singleton_detail::ShortTypeName(typeid(T)));
            engine::Object::DontDestroyOnLoad(go);
            current = go->AddComponent<T>();
            sInstance = engine::Ref<T>(current);
        }
        return current;
    }

    /// The instance if it exists, without making one.
    static T* InstanceIfAlive() { return sInstance.Get(); }

    /// Starts the manager.
    virtual void Init() = 0;
    /// Stores the completion callback.
    virtual void Init(std::function<void(bool)> callBack) { mCallBack = std::move(callBack); }
    /// Stops the manager.
    virtual void Uninit() = 0;

protected:
    std::function<void(bool)> mCallBack;

private:
    static inline engine::Ref<T> sInstance;
};
