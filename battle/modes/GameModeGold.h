#pragma once

#include "battle/modes/GameModeTimed.h"

/// The gold battle: bonus groups on the first node for 30 s, no revive, difficulty one level above
/// the challenge's for the same gun.
class GameModeGold : public GameModeTimed {
public:
    static constexpr int INIT_TIME = 30;

    /// The per-frame companion.
    class ImpObject : public GameModeTimedImp<GameModeGold> {
    public:
        void OnTargetDestroy(const engine::Args& args);
    };

    GameModeGold();

    void Dispose() override;
    std::string GetHitTargetType(int) override { return "bonus"; }
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;

    ImpObject* imp() const { return mCompanion.Get(); }

private:
    GameModeCompanion<ImpObject> mCompanion;
};
