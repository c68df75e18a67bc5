#pragma once

#include "battle/GameModeBase.h"
#include "battle/GameModeImp.h"
#include "engine/core/Ref.h"

/// The gold battle: bonus groups on the first node for 30 s, no revive, difficulty one level above
/// the challenge's for the same gun.
class GameModeGold : public GameModeBase {
public:
    static constexpr int INIT_TIME = 30;
    static constexpr int MAX_TIME = 55;
    static constexpr int ADD_TIME = 5;
    static constexpr int REVIVE_TIME = 15;

    class ImpObject : public GameModeImp {
    public:
        GameModeGold* gameMode = nullptr;
        void OnSubLevelBegin(const engine::Args& args);
        void OnTargetDestroy(const engine::Args& args);
        void OnLevelFinish(const engine::Args& args);
        void OnGameContinue(const engine::Args& args);
        void AddTime();

    protected:
        void OnDestroy() override;
    };

    GameModeGold();
    ~GameModeGold() override;

    void Dispose() override;
    int GetGameLevel() override { return gameLevel; }
    float GetBeginCameraDelay() override;
    int GetSubLevelCount() override { return 4; }
    std::string GetHitTargetType(int) override { return "bonus"; }
    float GetHitTargetHP(HitTarget* target) override;
    float GetHitObstacleHP() override;
    void OnLevelFinish();

    ImpObject* imp() const { return mImp.Get(); }
    int gameLevel = 1;
    int64_t gameScore = 0;
    int _fixLevel = 0;
    int _weaponLevel = 0;

private:
    void Unregister();
    engine::Ref<ImpObject> mImp;
    ImpObject* mImpKey = nullptr;
    bool mDisposed = false;
};
