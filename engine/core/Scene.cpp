/*
 * Hands out a scene's root list by reference, with null giving an empty one.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

const std::vector<GameObject*>& SceneRoots(const Scene* scene)
{
    static const std::vector<GameObject*> kEmpty;
    return scene ? scene->roots() : kEmpty;
}

}  // namespace engine
