#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/LoadSceneMode.h"

namespace engine {

class AsyncOperation;
class Scene;

/// Scene files ("<resources>/<name>.scene.json") loaded by name, at once or over frames, and the
/// loaded-scene queries. Asynchronous steps run at the start of each frame, before any Update.
class SceneManager {
public:
    using LoadedCallback = std::function<void(Scene* scene, LoadSceneMode mode)>;
    using UnloadedCallback = std::function<void(const std::string& sceneName)>;

    /// Switches scenes at the start of the next frame, so the caller's frame ends in the old scene;
    /// false (and a log line) when no such scene file exists.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads now; for hosts and tests with no game code on the stack. nullptr when the file is missing.
    static Scene* LoadSceneImmediate(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads over frames: read (progress 0.45), built (0.9), activated in a later frame once
    /// allowSceneActivation is set (done, 1). nullptr (and a log line) when the file is missing.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Unloads over frames (its objects are destroyed when it completes). nullptr and a log line
    /// when no loaded scene has that name.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    /// Same for a scene pointer.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

    /// The scene new root objects go to.
    static Scene* GetActiveScene();
    /// False for a scene that is not loaded or the scene-surviving one.
    static bool SetActiveScene(Scene* scene);
    /// A loaded scene by name or by path ("scene/style1"); nullptr when none.
    static Scene* GetSceneByName(std::string_view name);
    /// The i-th loaded scene, the scene-surviving one not counted; nullptr out of range.
    static Scene* GetSceneAt(int index);
    /// Number of loaded scenes, the scene-surviving one not counted.
    static int sceneCount();
    /// Whether a scene file of that name exists.
    static bool SceneExists(std::string_view name);

    /// Called after a scene's objects woke (Awake/OnEnable), before their Start. Returns an id.
    static int AddSceneLoaded(LoadedCallback fn);
    /// Called after a scene was unloaded. Returns an id.
    static int AddSceneUnloaded(UnloadedCallback fn);

    /// Drops pending operations and callbacks (tests).
    static void Reset();
};

}  // namespace engine
