/*
 * Keeps the shared reference to the host in step with the component's life: Awake sets it and
 * OnDestroy clears it.
 */
#include "framework/services/GlobalCoroutine.h"

#include "engine/core/GameObject.h"

void GlobalCoroutine::Awake()
{
    mInstance = engine::Ref<GlobalCoroutine>(this);
    engine::Object::DontDestroyOnLoad(gameObject());
}

void GlobalCoroutine::OnDestroy()
{
    // If a second host awakes, it replaces the first in mInstance; this test keeps the first one's
    // later destruction from clearing the reference to the second.
    if (mInstance.Get() == this) {
        mInstance.Reset();
    }
}
