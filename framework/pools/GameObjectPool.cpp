/*
 * Hands out copies of a template that are made up front, and takes them back for reuse. Idle
 * objects sit on a stack: NextAvailableObject pops and activates one, and ReturnObjectToPool
 * checks the name and the stack before AddObjectToPool deactivates the object and pushes it again.
 * Objects in use are not tracked here, so one that is never returned simply leaves the pool
 * smaller.
 */
#include "framework/pools/GameObjectPool.h"

#include "engine/core/Debug.h"
#include "engine/resources/Instantiate.h"

#include <algorithm>

GameObjectPool::GameObjectPool(std::string poolName_, engine::GameObject* poolObjectPrefab_, int initCount, int maxSize_,
                               engine::Transform* pool)
    : maxSize(maxSize_),
      poolSize(initCount),
      poolName(std::move(poolName_)),
      poolRoot(pool),
      poolObjectPrefab(poolObjectPrefab_)
{
    // Without a live template every pass yields nullptr and the stack stays empty, while size()
    // still reports initCount.
    for (int i = 0; i < initCount; ++i) {
        if (engine::GameObject* po = NewObjectInstance()) {
            AddObjectToPool(po);
        }
    }
}

engine::GameObject* GameObjectPool::NewObjectInstance()
{
    engine::GameObject* prefab = poolObjectPrefab.Get();
    if (!prefab) {
        return nullptr;
    }
    return engine::Instantiate(*prefab);
}

void GameObjectPool::AddObjectToPool(engine::GameObject* po)
{
    po->SetActive(false);
    availableObjStack.emplace_back(po);
    // The parent is set on every return, so an object its user moved elsewhere in the scene comes
    // back under the pool root.
    po->transform()->SetParent(poolRoot.Get(), false);
}

engine::GameObject* GameObjectPool::NextAvailableObject()
{
    // Objects destroyed by their users while out of the pool or under it are skipped.
    while (!availableObjStack.empty()) {
        // With three idle entries and the top one destroyed, a single call pops two, returns the
        // second and leaves one idle.
        engine::GameObject* po = availableObjStack.back().Get();
        availableObjStack.pop_back();
        if (po && !po->destroyRequested()) {
            po->SetActive(true);
            return po;
        }
    }
    engine::Debug::LogWarning("No object available & cannot grow pool: " + poolName);
    return nullptr;
}

void GameObjectPool::ReturnObjectToPool(const std::string& pool, engine::GameObject* po)
{
    // Tested before the null check, so a wrong name is reported even when there is no object.
    if (pool != poolName) {
        engine::Debug::LogError("Trying to add object to incorrect pool " + poolName + " ");
        return;
    }
    if (!po) {
        return;
    }
    // Taking an idle object twice would hand it to two users.
    engine::Ref<engine::GameObject> ref(po);
    if (std::find(availableObjStack.begin(), availableObjStack.end(), ref) != availableObjStack.end()) {
        engine::Debug::LogError("Trying to return an object that is already in pool " + poolName);
        return;
    }
    AddObjectToPool(po);
}
