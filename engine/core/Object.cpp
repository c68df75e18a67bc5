/*
 * Gives each Object a registry handle for its lifetime and passes destruction on to RuntimeAccess.
 * A handle pairs a slot index with a generation, so slots can be reused while old handles stay
 * recognisable as stale.
 */
#include "engine/core/Object.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/Runtime.h"

namespace engine {

Handle ObjectRegistry::Register(Object* obj)
{
    uint32_t index;
    if (!sFree.empty()) {
        index = sFree.back();
        sFree.pop_back();
    } else {
        index = static_cast<uint32_t>(sSlots.size());
        sSlots.push_back(Slot{});
    }
    sSlots[index].object = obj;
    ++sLive;
    return Handle{index, sSlots[index].generation};
}

void ObjectRegistry::Release(Handle h)
{
    if (h.index == 0 || h.index >= sSlots.size()) return;
    Slot& s = sSlots[h.index];
    if (s.generation != h.generation) return;
    s.object = nullptr;
    // Releasing handle {7, 1} moves slot 7 to generation 2, so a second release of {7, 1} fails
    // the check above and can't free the slot's next owner. On wrap-around, 0 is skipped.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    sFree.push_back(h.index);
    --sLive;
}

Object::Object() : mHandle(ObjectRegistry::Register(this)) {}

Object::~Object()
{
    ObjectRegistry::Release(mHandle);
}

void Object::Destroy(Object* obj, float delaySeconds)
{
    if (!obj) return;
    RuntimeAccess::QueueDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj)
{
    if (!obj) return;
    RuntimeAccess::DestroyNow(obj);
}

void Object::DontDestroyOnLoad(GameObject* obj)
{
    if (!obj) return;
    // The whole tree moves, because a child shares its root's scene.
    Transform* root = obj->transform()->root();
    if (root != obj->transform()) Debug::LogWarning("DontDestroyOnLoad on a child object: its root is kept instead", obj);
    Runtime::MoveGameObjectToScene(root->gameObject(), Runtime::dontDestroyOnLoadScene());
}

}  // namespace engine
