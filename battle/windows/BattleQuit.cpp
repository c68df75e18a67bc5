/*
 * Covers the screen while the game scene reloads, then runs the action the caller left.
 * ShowLoading stores the action and asks for the load; the scene event, registered in Awake, runs
 * it.
 */
#include "battle/windows/BattleQuit.h"

#include "engine/resources/SceneManager.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/startup/SceneName.h"

void BattleQuit::Awake()
{
    if (mRegistered) return;
    mRegistered = true;
    EventManger::Instance().Register(GameEvent::GAME_SCENE_LOADED, EventFunc(this, &BattleQuit::OnGameSceneLoaded));
}

void BattleQuit::OnDestroy()
{
    if (!mRegistered) return;
    mRegistered = false;
    // The manager may be gone before this object, so it is asked for only while it exists.
    if (EventManger::HasInstance()) {
        EventManger::Instance().Unregister(GameEvent::GAME_SCENE_LOADED, EventFunc(this, &BattleQuit::OnGameSceneLoaded));
    }
}

void BattleQuit::ShowLoadImage(bool isShow)
{
    engine::CanvasGroup* group = LoadImageCanvasGroup.Get();
    if (!group) return;
    group->alpha = isShow ? 1.0f : 0.0f;
    group->blocksRaycasts = isShow;
}

void BattleQuit::ShowLoading(std::function<void()> cb)
{
    // Stored before the load starts, so the report finds it however soon it comes.
    callBack = std::move(cb);
    ShowLoadImage(true);
    engine::SceneManager::LoadScene(SceneName::GameScene, engine::LoadSceneMode::Single);
}

void BattleQuit::OnGameSceneLoaded(const engine::Args&)
{
    if (!callBack) return;
    // The action usually closes the window that holds this cover; keep it alive for the call.
    auto action = callBack;
    action();
}
