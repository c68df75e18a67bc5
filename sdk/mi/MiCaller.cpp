/*
 * Forwards load, play, break and readiness requests to static Java methods through one shared
 * object. Init has to run first: until then the object is empty, so the requests do nothing and
 * the readiness question is answered false.
 */
#include "sdk/mi/MiCaller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "sdk/mi/MiListener.h"

void MiCaller::Init()
{
    JavaObj = engine::JavaObject(kJavaClass);
    // One listener for the run: a second start-up (tests) keeps the one that survives.
    if (engine::GameObject::Find(kListenerName) != nullptr) {
        return;
    }
    engine::GameObject* listener = engine::GameObject::Create(kListenerName);
    engine::Object::DontDestroyOnLoad(listener);
    listener->AddComponent<MiListener>();
}

void MiCaller::Load()
{
    if (JavaObj.valid()) JavaObj.CallStatic("Load");
}

void MiCaller::Play()
{
    if (JavaObj.valid()) JavaObj.CallStatic("Play");
}

void MiCaller::Break()
{
    if (JavaObj.valid()) JavaObj.CallStatic("Break");
}

bool MiCaller::IsVideoValid()
{
    if (!JavaObj.valid()) return false;
    // Only an answer of exactly 1 counts as a playable video; 0 or another number reads as false.
    return JavaObj.CallStatic("IsVideoValid").AsInt(0) == 1;
}

void MiCaller::ResetForTests()
{
    JavaObj = engine::JavaObject();
}
