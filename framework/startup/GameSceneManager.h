#pragma once

#include "engine/resources/LoadSceneMode.h"
#include "framework/services/SingleMonoManager.h"

#include <functional>
#include <string>

/// Switches scenes through the intermediate scene "LoadingScene", reporting progress (unloading
/// the current scene 0 to 0.5, loading the target 0.5 to 1).
class GameSceneManager : public SingleMonoManager<GameSceneManager> {
public:
    using Progress = std::function<void(float)>;
    using Finish = std::function<void()>;

    /// The scene switched to last; "InitScene" at start.
    std::string CurSceneName = "InitScene";

    /// Loads sceneName: first "LoadingScene" (replacing everything when leaving "InitScene",
    /// else additively), then unloads the current scene, then loads the target with mode;
    /// finish is called once when it has loaded. With isShowLoading the loading window covers
    /// the switch, follows the progress and hides itself after finish.
    void AsyncLoad(const std::string& sceneName, Progress progress, Finish finish, bool isShowLoading,
                   engine::LoadSceneMode loadSceneMode);

    void Init() override {}
    using SingleMonoManager<GameSceneManager>::Init;
    void Uninit() override {}

    /// Hooks of the loading window: shows it (calling back once it is up), passes progress and
    /// reports the end. StartWin's sibling LoadingWin installs them; empty hooks skip the window.
    struct LoadingCover {
        std::function<void(std::function<void()> shown)> show;
        std::function<void(float)> progress;
        std::function<void()> complete;
    };
    static void SetLoadingCover(LoadingCover cover);

private:
    engine::Routine SwitchRoutine(std::string sceneName, Progress progress, Finish finish,
                                  engine::LoadSceneMode loadSceneMode);
};
