#pragma once

#include "battle/GameModeBase.h"
#include "battle/GameModeImp.h"

/// The gold battle: bonus groups on the first node for 30 s, no revive, difficulty one level above
/// the challenge's for the same gun.
class GameModeGold : public GameModeBase {
public:
    static constexpr int INIT_TIME = 30;
    static constexpr int MAX_TIME = 55;
    static constexpr int ADD_TIME = 5;
    static constexpr int REVIVE_TIME = 15;

    /// The per-frame companion: 5 s more per level, with at most 55 s left.
    class ImpObject : public GameModeTimedImp<GameModeGold> {
    public:
        void OnTargetDestroy(const engine::Args& args);
    };

    GameModeGold();
    ~GameModeGold() override;

    void Dispose() override;
    int GetGameLevel() override { return gameLevel; }
    float GetBeginCameraDelay() override { return DirectorBeginCameraDelay(); }
    int GetSubLevelCount() override { return 4; }
    std::string GetHitTargetType(int) override { return "bonus"; }
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;
    void OnLevelFinish() { StartNextLevel(gameLevel); }

    ImpObject* imp() const { return mCompanion.Get(); }
    int gameLevel = 1;
    int64_t gameScore = 0;
    int _fixLevel = 0;
    int _weaponLevel = 0;

private:
    GameModeCompanion<ImpObject> mCompanion;
};
