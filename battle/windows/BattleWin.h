#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/modes/BattleConfig.h"
#include "battle/windows/BattleBhvr.h"
#include "data/player/BattleTypes.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/ui/UIWindow.h"

class BattleWordFly;
namespace engine {
class Camera;
}

/// The battle's heads-up display and referee: opened by ShowByType, it raises "GAME_START", shows
/// time, stage or score, sub-level dots, words and gold, and at the end decides between the
/// success window, the revive offer and the failure window, advancing the stage on a win.
class BattleWin : public UIWindow {
public:
    static constexpr const char* PoolNameWord = "BattleWordFly";
    static constexpr const char* PoolNameGold = "BattleGoldFly";

    std::string UIPath() override { return "Builds/gameplay/gameplay"; }
    ListenMap ListenEvents() override;
    /// The option button opens the pause dialog.
    void OnSetBehavior() override;
    /// Music down, display set up, pools made once, "GAME_START", then the powerful-bullet offer.
    void OnShow() override;
    /// The base step, then the game type's end handler goes.
    void OnHide() override;

    /// The only way into a battle. While the window is open or loading a second call only logs.
    void ShowByType(GamePlayType gamePlayType, GameModeType gameModeType);
    /// The hall's way in (the hall hook): the running window of the game, if any.
    static void ShowBattle(GamePlayType gamePlayType, GameModeType gameModeType);

    // Event handlers.
    void OnGameTime(const engine::Args& args);
    void OnGameFailed(const engine::Args& args);
    void OnGameFailedTarget(const engine::Args& args);
    void OnDestoryTarget(const engine::Args& args);
    void OnDestoryTargetBouns(const engine::Args& args);
    void OnDestoryTargetBoss(const engine::Args& args);
    void OnDestoryTreasureChestTarget(const engine::Args& args);
    void OnHitFailGameTarget(const engine::Args& args);
    void OnMultypleHit(const engine::Args& args);
    void OnTargetDestroy(const engine::Args& args);
    void OnPrepareTargetBoss(const engine::Args& args);
    void OnPrepareTargetGold(const engine::Args& args);
    void OnPrepareSwitchScene(const engine::Args& args);
    void OnSubLevelBegin(const engine::Args& args);
    void OnSubLevelFinish(const engine::Args& args);
    void OnHideTouchTip(const engine::Args& args);
    void OnShowTouchTip(const engine::Args& args);
    void OnLevelFinish(const engine::Args& args);
    void OnScore(const engine::Args& args);

    /// Ends the battle as won: window closed, score or stage reported, the success window shown.
    void Success();
    void OnClickOption();
    /// Back is the pause button, except in the first stage's tutorial and after the battle ended.
    void OnBackKey() override;

    std::shared_ptr<BattleConfig> mBattleConfig;
    int lastTimeSecond = 0;
    float mTotalTime = 0.0f;
    engine::TweenPtr mTimeTweener;
    bool isFailByTarget = false;
    bool isCanShowAimAni = false;
    bool isMouseDown = false;
    engine::Camera* mGuiCamera = nullptr;
    bool isShowPrepareTarget = true;
    /// The auto-aim option stays locked.
    bool mAutoBattle = false;
    static constexpr bool AutoBattle = false;
    std::vector<engine::Ref<BattleWordFly>> _tempArray;

    BattleBhvr* mUIResView() const { return ViewAs<BattleBhvr>(); }
    /// The battle has been decided (won, lost or given up) and waits for its result window.
    bool IsEnded() const { return mEnded; }

private:
    void SetupDisplay();
    void CreatePools();
    void BattleStart();
    void ShowTime(int remaining, int added);
    void SetTimeText(int remaining);
    void ShowStage(int n);
    void ShowAimTip(bool show);
    void FlyWord(int state);
    void FlyGold(int itemType);
    void ClearFly();
    void ShowPrepare(const std::string& key, const char* sound);
    void SetScoreText(int64_t total);
    void RegisterEnd();
    void UnregisterEnd();

    bool mIsOpen = false;
    bool mEnded = false;
    float mLastElapsed = 0.0f;
    engine::TweenPtr mTimeCount;
    engine::TweenPtr mScoreRoll;
    BattleConfig::GameType mEndHandler = BattleConfig::GameType::None;
};
