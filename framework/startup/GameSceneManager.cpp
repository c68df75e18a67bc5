/*
 * Runs a scene change as a coroutine: enter the intermediate scene, unload the current one, load
 * the target, then drop the intermediate scene. AsyncLoad starts it directly, or first has the
 * loading window shown and starts it from the window's callback, with progress and finish passed
 * on to the window too. CurSceneName ties successive switches together, as it names the scene to
 * unload and changes only when the target has loaded.
 */
#include "framework/startup/GameSceneManager.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/resources/SceneManager.h"
#include "framework/startup/SceneName.h"

namespace {
GameSceneManager::LoadingCover& Cover()
{
    static GameSceneManager::LoadingCover cover;
    return cover;
}
}  // namespace

void GameSceneManager::SetLoadingCover(LoadingCover cover)
{
    Cover() = std::move(cover);
}

void GameSceneManager::AsyncLoad(const std::string& sceneName, Progress progress, Finish finish, bool isShowLoading,
                                 engine::LoadSceneMode loadSceneMode)
{
    const LoadingCover& cover = Cover();
    if (!isShowLoading || !cover.show) {
        StartRoutine(SwitchRoutine(sceneName, std::move(progress), std::move(finish), loadSceneMode));
        return;
    }
    // The window calls back later, when this manager may be gone; the Ref then yields null and no
    // routine starts.
    engine::Ref<GameSceneManager> self(this);
    cover.show([self, sceneName, progress, finish, loadSceneMode] {
        GameSceneManager* manager = self.Get();
        if (!manager) {
            return;
        }
        // Cover is read again at each call, so hooks replaced during a switch take effect at once.
        // The caller's own callback runs before the window's.
        Progress coveredProgress = [progress](float p) {
            if (progress) {
                progress(p);
            }
            if (Cover().progress) {
                Cover().progress(p);
            }
        };
        Finish coveredFinish = [finish] {
            if (finish) {
                finish();
            }
            if (Cover().complete) {
                Cover().complete();
            }
        };
        manager->StartRoutine(manager->SwitchRoutine(sceneName, coveredProgress, coveredFinish, loadSceneMode));
    });
}

engine::Routine GameSceneManager::SwitchRoutine(std::string sceneName, Progress progress, Finish finish,
                                                engine::LoadSceneMode loadSceneMode)
{
    // The intermediate scene: leaving the first scene replaces everything but what survives.
    const engine::LoadSceneMode loadingMode =
        CurSceneName == SceneName::InitScene ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive;
    if (engine::SceneManager::LoadScene(SceneName::LoadingScene, loadingMode)) {
        co_await engine::NextFrame{};  // the switch happens at the start of the next frame
    }

    std::shared_ptr<engine::AsyncOperation> unload;
    // After leaving InitScene with a Single load the old scene is already gone, so unload stays
    // empty and the reported progress begins in the upper half.
    if (engine::SceneManager::GetSceneByName(CurSceneName)) {
        unload = engine::SceneManager::UnloadSceneAsync(CurSceneName);
    }
    if (unload) {
        while (!unload->isDone()) {
            // Unloading fills the lower half and loading the upper: an operation at 0.4 reports
            // 0.2 here and 0.7 in the load loop.
            if (progress) {
                progress(unload->progress() * 0.5f);
            }
            co_await engine::NextFrame{};
        }
    }

    std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(sceneName, loadSceneMode);
    if (!load) {
        engine::Debug::LogError("GameSceneManager: no scene \"" + sceneName + "\"");
        co_return;
    }
    while (true) {
        // Completion is tested before progress is reported, so the end of the load arrives through
        // finish and not as a last progress value.
        if (load->isDone()) {
            CurSceneName = sceneName;
            // What the game makes from here on belongs to the target, not to the intermediate
            // scene that is about to go.
            if (engine::Scene* loaded = engine::SceneManager::GetSceneByName(sceneName)) {
                engine::SceneManager::SetActiveScene(loaded);
            }
            if (finish) {
                finish();
            }
            // Comes after finish, so the intermediate scene is still loaded while the caller's
            // callback runs.
            if (engine::SceneManager::GetSceneByName(SceneName::LoadingScene)) {
                engine::SceneManager::UnloadSceneAsync(SceneName::LoadingScene);
            }
            co_return;
        }
        if (progress) {
            progress(load->progress() * 0.5f + 0.5f);
        }
        co_await engine::NextFrame{};
    }
}
