#pragma once
// Runtime internals shared by the core sources. Not for use outside engine/core.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

struct TimeState {
    double time = 0.0;  // game time of the frame
    double unscaledTime = 0.0;
    double realtime = 0.0;  // real seconds since start-up
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    uint64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
    uint64_t fixedStepCount = 0;
    bool inFixed = false;
    float maximumDeltaTime = 1.0f / 3.0f;
};
TimeState& GetTimeState();

/// Friend of the core classes: the life-cycle machinery used across core sources.
class RuntimeAccess {
public:
    // Life cycle.
    static void OnAttached(Component* c);
    static void Activate(Component* c);
    static void Deactivate(Component* c);
    static void RefreshActive(GameObject* go);
    static void DestroyNow(Object* obj);
    static void QueueDestroy(Object* obj, float delay);
    static void EnableChanged(Behaviour* b);

    // Scenes.
    static void AddRoot(Scene* s, GameObject* go, int index = -1);
    static void RemoveRoot(Scene* s, GameObject* go);
    static void SetSceneRecursive(GameObject* go, Scene* s);

    // Routines and invokes.
    static void StopRoutinesOf(Behaviour* b);
    static void CountRoutine(Behaviour* b, int delta) { b->mRoutineCount += delta; }

    // Delayed calls.
    static void AddInvoke(Behaviour* b, std::string_view method, float delay, float rate, bool repeat);
    static void CancelInvokes(const Behaviour* b, std::string_view method, bool allMethods);
    static bool HasInvoke(const Behaviour* b, std::string_view method, bool anyMethod);

    // Batches.
    static int OpenBatch();
    static void CloseBatch(int depth, bool deliver);

    // Start bookkeeping.
    static bool& StartQueued(Behaviour* b);
    static bool& Started(Behaviour* b);
    static bool ActiveEnabled(const Behaviour* b);
    static void ForEachBehaviourShallow(GameObject* go, void (*fn)(Behaviour*));

    // Field access.
    static int32_t* Indices(Behaviour* b) { return b->mListIndex; }
    static bool IsDying(const GameObject* go) { return go->mDestroying; }
    static void SetComponentOwner(Component* c, GameObject* go) { c->mGameObject = go; }
};

}  // namespace engine
