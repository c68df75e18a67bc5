#pragma once
#include "engine/core/ObjectRegistry.h"

namespace engine {

class GameObject;

/// Base of GameObject and Component: registered in the ObjectRegistry for its whole life.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's generation handle (what Ref<T> stores).
    Handle handle() const { return mHandle; }
    /// True once Destroy was called; the object lives on until the end of the frame.
    bool destroyRequested() const { return mDestroyRequested; }

    /// Destroys a GameObject (with its children and components) or a Component at the end of the
    /// frame, or after delaySeconds of game time. nullptr and repeated calls are ignored.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    /// Destroys at once, running OnDisable/OnDestroy first. Not for the Transform of an object.
    static void DestroyImmediate(Object* obj);
    /// Moves the object's root into the scene-surviving scene "DontDestroyOnLoad".
    static void DontDestroyOnLoad(GameObject* obj);

private:
    friend class Runtime;
    friend class RuntimeAccess;
    Handle mHandle;
    bool mDestroyRequested = false;
};

}  // namespace engine
