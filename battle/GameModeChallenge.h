#pragma once

#include "battle/GameModeBase.h"
#include "battle/GameModeImp.h"

/// The timed challenge: levels of four sub-levels, 45 s to start, 5 s more per level (at most
/// 55 s left), 15 s per revive, a score per kill; difficulty from the equipped gun.
class GameModeChallenge : public GameModeBase {
public:
    static constexpr int INIT_TIME = 45;
    static constexpr int MAX_TIME = 55;
    static constexpr int ADD_TIME = 5;
    static constexpr int REVIVE_TIME = 15;

    /// The per-frame companion: 5 s more per level, with at most 55 s left.
    class ImpObject : public GameModeTimedImp<GameModeChallenge> {
    public:
        void OnTargetDestroy(const engine::Args& args);
    };

    GameModeChallenge();
    ~GameModeChallenge() override;

    void Dispose() override;
    int GetGameLevel() override { return gameLevel; }
    float GetBeginCameraDelay() override { return DirectorBeginCameraDelay(); }
    int GetSubLevelCount() override { return 4; }
    std::string GetHitTargetType(int phase) override;
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;
    /// Adds the target's score and raises "GAME_SCORE" [points, total].
    void OnDestroyTarget(HitTarget* target);
    int64_t GetTargetScore(HitTarget* target);
    /// The next level (of the same path or a new style).
    void OnLevelFinish() { StartNextLevel(gameLevel); }
    /// 1.19^(L - 1) x (6 L - 5), in single precision.
    static float Difficulty(int L);

    ImpObject* imp() const { return mCompanion.Get(); }
    int gameLevel = 1;
    int64_t gameScore = 0;
    int _fixLevel = 0;
    int _weaponLevel = 0;

private:
    GameModeCompanion<ImpObject> mCompanion;
};
