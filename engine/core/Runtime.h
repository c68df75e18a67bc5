#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Behaviour;

/// Points in the frame where other modules hook in.
enum class Phase {
    FixedPhysics,  ///< inside each fixed step, after FixedUpdate (physics)
    EarlyUpdate,   ///< after the fixed steps, before input (asynchronous loads advance here)
    Input,         ///< input and pointer events (engine/ui)
    LateTick,      ///< after Update and the routines: animators, tweens
    Render,        ///< after LateUpdate
    PostFrame,     ///< after the deferred destroys, last thing in the frame
};

/// The world: scenes, objects, the per-hook lists and the frame loop. Main thread only.
///
/// One frame, in order: time advances; fixed steps (0.02 s of game time each: FixedUpdate,
/// FixedPhysics callbacks, routines waiting for FixedStep); EarlyUpdate callbacks; Input
/// callbacks; Update; routines waiting for the next frame / seconds / predicates / operations,
/// then delayed Invoke calls; LateTick callbacks; LateUpdate; Render callbacks; routines waiting
/// for the end of the frame; deferred destroys; PostFrame callbacks; per-frame input cleared.
/// Start runs at the beginning of a hook phase for behaviours not started yet, so objects made
/// during a phase join at the next one and always start before their first Update.
class Runtime {
public:
    using Callback = std::function<void()>;

    /// Runs one frame of realDeltaSeconds of real time.
    static void Frame(double realDeltaSeconds);
    /// Advances real time without a frame (time spent paused in the background).
    static void AdvanceRealTime(double seconds);

    // Scenes.
    /// Creates an empty loaded scene; the first scene made becomes the active one.
    static Scene* CreateScene(std::string name);
    static Scene* activeScene();
    /// The active scene, created as "Untitled" when there is none (where new roots go).
    static Scene* EnsureActiveScene();
    /// Returns false for null, unknown or the scene-surviving scene.
    static bool SetActiveScene(Scene* scene);
    /// Every scene in creation order, the scene-surviving one included when it exists.
    static const std::vector<Scene*>& scenes();
    static int sceneCount();
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByHandle(int handle);
    static bool IsValidScene(const Scene* scene);
    /// The scene-surviving scene "DontDestroyOnLoad" (created on first use).
    static Scene* dontDestroyOnLoadScene();
    /// Destroys every object of the scene at once (OnDisable/OnDestroy run) and removes it. When it
    /// was active, the first other loaded scene becomes active. False for unknown scenes.
    static bool UnloadSceneImmediate(Scene* scene);
    /// Moves a root object (with its subtree) into another scene. False when not a root.
    static bool MoveGameObjectToScene(GameObject* go, Scene* scene);

    // Module hooks.
    /// Adds a callback to a phase; lower order runs first, then registration order. Returns an id.
    static int AddPhaseCallback(Phase phase, Callback fn, int order = 0);
    static void RemovePhaseCallback(int id);
    /// Forgets every phase callback.
    static void ClearPhaseCallbacks();

    // Application events, delivered to every awake, active-and-enabled behaviour.
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
    static void SendApplicationQuit();

    /// Destroys every object and scene, stops routines, restores time, input, application state
    /// and reseeds Random and the game's RandomSource with 0. Type registrations and phase callbacks stay.
    static void Reset();

    // Statistics (tests, benchmarks).
    static size_t updateListSize();
    static size_t routineCount();
};

}  // namespace engine
