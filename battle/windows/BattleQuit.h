#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/ui/canvas/CanvasGroup.h"

/// The loading cover of the result windows: it reloads the game scene and, once the new scene
/// reports "GAME_SCENE_LOADED", runs the stored action (for every such report of its life).
class BattleQuit : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> LoadImageCanvasGroup;
    std::function<void()> callBack;

    void Awake() override;
    void OnDestroy() override;

    /// Opaque and blocking touches, or clear and letting them through.
    void ShowLoadImage(bool isShow);
    /// Covers the screen, reloads "game_scene" replacing the loaded scenes, runs cb once it loaded.
    void ShowLoading(std::function<void()> cb);
    void OnGameSceneLoaded(const engine::Args& args);

private:
    bool mRegistered = false;
};
