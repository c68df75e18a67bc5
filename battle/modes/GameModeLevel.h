#pragma once

#include "battle/modes/GameModeBase.h"
#include "battle/modes/GameModeImp.h"

/// A numbered stage: five sub-levels (the last one a boss) in 45 s, health growing with the stage
/// up to stage 1140; after a lost stage the first sub-level waits for the assistance offer.
class GameModeLevel : public GameModeBase {
public:
    static constexpr int INIT_TIME = 45;
    static constexpr int REVIVE_TIME = 15;

    /// The per-frame companion on the "GameMode" object.
    class ImpObject : public GameModeImpOf<GameModeLevel> {
    public:
        bool isAllowAim = false;
        bool isAllowFire = true;
        bool isDestroyFailedTarget = false;
        bool isBeginSubLevel = true;

        void OnSubLevelBegin(const engine::Args& args);
        void OnTargetDestroy(const engine::Args& args);
        void OnGameContinue(const engine::Args& args);
        void OnDestroyFailedTarget(const engine::Args& args);
        /// The assistance offer was answered (either way): groups, aim, fire and clock resume.
        void ContinueGameFromPowerfulBullet(const engine::Args& args);

    private:
        bool mAnswered = false;
    };

    /// A stage battle at the player's stage.
    explicit GameModeLevel(int level);
    ~GameModeLevel() override;

    void Dispose() override;
    int GetGameLevel() override { return gameLevel; }
    std::string GetHitTargetType(int phase) override;
    bool IsAllowFire() override;
    bool IsAllowAim() override;
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;
    float ComputeBoxTargetHP(BoxTarget* target) override;
    /// "LEVEL_FINISH": the next stage's level.
    void OnLevelFinish(const engine::Args& args);
    /// 1.0155^C x (0.3 C + 1) with C = min(level, 1140) - 1, in single precision.
    static float Difficulty(int level);

    ImpObject* imp() const { return mCompanion.Get(); }
    int gameLevel = 1;

private:
    void Unregister();
    GameModeCompanion<ImpObject> mCompanion;
};
