#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

/// A named pool of pre-made, inactive copies of a template object. It never grows.
class GameObjectPool {
public:
    /// Makes `initCount` inactive copies of the template under `pool`.
    GameObjectPool(std::string poolName, engine::GameObject* poolObjectPrefab, int initCount, int maxSize,
                   engine::Transform* pool);

    /// An idle object, activated (still under the pool root), or nullptr with a warning line.
    engine::GameObject* NextAvailableObject();
    /// Takes an object back when the name is this pool's; otherwise an error line, not taken.
    void ReturnObjectToPool(const std::string& pool, engine::GameObject* po);

    const std::string& name() const { return poolName; }
    /// Idle objects.
    int availableCount() const { return static_cast<int>(availableObjStack.size()); }
    int size() const { return poolSize; }
    int capacity() const { return maxSize; }

private:
    engine::GameObject* NewObjectInstance();
    void AddObjectToPool(engine::GameObject* po);

    int maxSize = 0;
    int poolSize = 0;
    std::string poolName;
    engine::Ref<engine::Transform> poolRoot;
    engine::Ref<engine::GameObject> poolObjectPrefab;
    std::vector<engine::Ref<engine::GameObject>> availableObjStack;
};
