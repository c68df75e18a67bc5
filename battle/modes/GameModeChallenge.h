#pragma once

#include "battle/modes/GameModeTimed.h"

/// The timed challenge: levels of four sub-levels, 45 s to start, 5 s more per level (at most
/// 55 s left), 15 s per revive, a score per kill; difficulty from the equipped gun.
class GameModeChallenge : public GameModeTimed {
public:
    static constexpr int INIT_TIME = 45;

    /// The per-frame companion.
    class ImpObject : public GameModeTimedImp<GameModeChallenge> {
    public:
        void OnTargetDestroy(const engine::Args& args);
    };

    GameModeChallenge();

    void Dispose() override;
    std::string GetHitTargetType(int phase) override;
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;
    /// Adds the target's score and raises "GAME_SCORE" [points, total].
    void OnDestroyTarget(HitTarget* target);
    int64_t GetTargetScore(HitTarget* target);
    /// 1.19^(L - 1) x (6 L - 5), in single precision.
    static float Difficulty(int L);

    ImpObject* imp() const { return mCompanion.Get(); }

private:
    GameModeCompanion<ImpObject> mCompanion;
};
