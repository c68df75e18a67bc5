#pragma once

#include "framework/pools/GameObjectPool.h"
#include "framework/pools/ObjectPool.h"
#include "framework/services/SingleMonoManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// Named pools of scene objects under one scene-surviving root, and typed pools of plain
/// objects keyed by the type's short name.
class ObjectPoolManager : public SingleMonoManager<ObjectPoolManager> {
public:
    /// The parent of every pooled object: "ObjectPool" under the manager's object, made on demand.
    engine::Transform* PoolRootObject();

    /// Makes a pool of initSize copies of the template, replacing an older pool of that name
    /// (whose objects stay where they are).
    GameObjectPool* CreatePool(const std::string& poolName, int initSize, int maxSize, engine::GameObject* prefab);
    /// The pool of that name, or nullptr.
    GameObjectPool* GetPool(const std::string& poolName);
    /// An active object of the pool, or nullptr (unknown name: error line; empty: warning line).
    engine::GameObject* Get(const std::string& poolName);
    /// Returns an object inactive to its pool (unknown name: warning line, object left alone).
    void Release(const std::string& poolName, engine::GameObject* po);

    /// Makes a typed pool of `total` objects stored under T's short name (replacing an older one).
    template <class T>
    ObjectPool<T>* CreatePool(typename ObjectPool<T>::Action actionOnGet, typename ObjectPool<T>::Action actionOnRelease,
                              int total)
    {
        auto pool = std::make_unique<ObjectPool<T>>(std::move(actionOnGet), std::move(actionOnRelease), total);
        ObjectPool<T>* raw = pool.get();
        m_ObjectPools[singleton_detail::ShortTypeName(typeid(T))] = std::move(pool);
        return raw;
    }
    /// The typed pool of T, or nullptr.
    template <class T>
    ObjectPool<T>* GetPool()
    {
        auto it = m_ObjectPools.find(singleton_detail::ShortTypeName(typeid(T)));
        return it == m_ObjectPools.end() ? nullptr : dynamic_cast<ObjectPool<T>*>(it->second.get());
    }
    /// An object of T's pool, or nullptr without a pool.
    template <class T>
    T* Get()
    {
        ObjectPool<T>* pool = GetPool<T>();
        return pool ? pool->Get() : nullptr;
    }
    /// Returns an object to T's pool; nothing without a pool.
    template <class T>
    void Release(T* obj)
    {
        if (ObjectPool<T>* pool = GetPool<T>()) {
            pool->Release(obj);
        }
    }

    void Init() override;
    using SingleMonoManager<ObjectPoolManager>::Init;
    void Uninit() override;

private:
    engine::Ref<engine::Transform> m_PoolRootObject;
    std::map<std::string, std::unique_ptr<ObjectPoolBase>> m_ObjectPools;
    std::map<std::string, std::unique_ptr<GameObjectPool>> m_GameObjectPools;
    std::vector<std::unique_ptr<GameObjectPool>> mReplacedPools;
};
