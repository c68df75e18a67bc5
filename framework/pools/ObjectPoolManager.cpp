/*
 * Looks up scene-object pools by name and passes requests on to them, creating their shared root
 * when it is first needed. CreatePool has to run before Get or Release can succeed for a name;
 * both go through GetPool and log when it finds nothing. The manager owns every pool, including
 * replaced ones, so callers hold plain pointers.
 */
#include "framework/pools/ObjectPoolManager.h"

#include "engine/core/Debug.h"

engine::Transform* ObjectPoolManager::PoolRootObject()
{
    engine::Transform* root = m_PoolRootObject.Get();
    // The root is made again if the earlier one no longer exists, and is otherwise reused.
    if (!root) {
        engine::GameObject* go = engine::GameObject::Create("ObjectPool", transform());
        root = go->transform();
        root->SetLocalPosition(glm::vec3(0.0f));
        root->SetLocalScale(glm::vec3(1.0f));
        m_PoolRootObject = engine::Ref<engine::Transform>(root);
    }
    return root;
}

GameObjectPool* ObjectPoolManager::CreatePool(const std::string& poolName, int initSize, int maxSize,
                                              engine::GameObject* prefab)
{
    // The new pool makes its copies before the map is touched, so for a replaced name the old and
    // new copies exist side by side under the root.
    auto pool = std::make_unique<GameObjectPool>(poolName, prefab, initSize, maxSize, PoolRootObject());
    GameObjectPool* raw = pool.get();
    auto& slot = m_GameObjectPools[poolName];
    // A name seen for the first time gets an empty slot from operator[], so there is nothing to
    // keep. After a replacement, objects borrowed from the older pool go back into the new one,
    // because Release finds the pool by name alone.
    if (slot) {
        // Kept alive: callers may still hold the pointer the older CreatePool returned.
        mReplacedPools.push_back(std::move(slot));
    }
    slot = std::move(pool);
    return raw;
}

GameObjectPool* ObjectPoolManager::GetPool(const std::string& poolName)
{
    auto it = m_GameObjectPools.find(poolName);
    return it == m_GameObjectPools.end() ? nullptr : it->second.get();
}

engine::GameObject* ObjectPoolManager::Get(const std::string& poolName)
{
    GameObjectPool* pool = GetPool(poolName);
    if (!pool) {
        engine::Debug::LogError("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    engine::GameObject* po = pool->NextAvailableObject();
    // An empty pool gives two warning lines, one from the pool itself and this one.
    if (!po) {
        engine::Debug::LogWarning("No object available in pool. Consider setting fixedSize to false.: " + poolName);
    }
    return po;
}

void ObjectPoolManager::Release(const std::string& poolName, engine::GameObject* po)
{
    GameObjectPool* pool = GetPool(poolName);
    if (!pool) {
        engine::Debug::LogWarning("No pool available with name: " + poolName);
        return;
    }
    pool->ReturnObjectToPool(poolName, po);
}

void ObjectPoolManager::Init() {}

void ObjectPoolManager::Uninit() {}
