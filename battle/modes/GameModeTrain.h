#pragma once

#include "battle/modes/GameModeBase.h"
#include "battle/modes/GameModeImp.h"
#include "engine/core/Ref.h"

class HitTargetGroup;

/// The training that is stage 1: five one-group stages with hints; a stage whose time runs out or
/// whose fail target is destroyed is replayed, and the training never fails the battle.
class GameModeTrain : public GameModeBase {
public:
    static constexpr int INIT_TIME = 45;

    class ImpObject : public GameModeImpOf<GameModeTrain> {
    public:
        engine::Ref<HitTargetGroup> currentTargetGroup;
        bool isAllowFire = false;
        bool isAllowAim = false;
        int trainStage = 1;

        void OnSubLevelBegin(const engine::Args& args);
        void OnTargetDestroy(const engine::Args& args);
        void OnMouseDown(const engine::Args& args);
        void OnMouseUp(const engine::Args& args);
        void OnHideUI(const engine::Args& args);
        void OnGroupAnimationEnd();
        void OnTargetAnimationEnd();
        /// The stage is replayed: cleared, "SUB_LEVEL_FINISH" [false].
        void Failed() override;

    protected:
        void Start() override;
        void OnDestroy() override;

    private:
        engine::Routine TargetAnimationEndLater();
        void ClearStage();
        void RestartClock();
        bool mRegistered = false;
    };

    GameModeTrain();

    void Dispose() override;
    int GetGameLevel() override { return gameLevel; }
    std::string GetHitTargetType(int phase) override;
    std::string GetHitTargetGroupType(int phase) override;
    bool IsAllowFire() override;
    bool IsAllowAim() override;
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;
    /// A destroyed fail target in training: the stage is replayed.
    void OnGameFail();

    ImpObject* imp() const { return mCompanion.Get(); }
    int gameLevel = 1;

private:
    GameModeCompanion<ImpObject> mCompanion;
};
