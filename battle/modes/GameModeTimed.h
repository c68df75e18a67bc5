#pragma once

#include <cstdint>
#include <span>

#include "battle/modes/GameModeBase.h"
#include "battle/modes/GameModeImp.h"

/// What the challenge and the gold battle share: levels of four sub-levels that follow each other,
/// 5 s more per level (at most 55 s left), 15 s per revive, difficulty from the equipped gun.
class GameModeTimed : public GameModeBase {
public:
    static constexpr int MAX_TIME = 55;
    static constexpr int ADD_TIME = 5;
    static constexpr int REVIVE_TIME = 15;

    int GetGameLevel() override { return gameLevel; }
    float GetBeginCameraDelay() override { return DirectorBeginCameraDelay(); }
    int GetSubLevelCount() override { return 4; }
    /// The next level (of the same path or a new style).
    void OnLevelFinish() { StartNextLevel(gameLevel); }

    int gameLevel = 1;
    int64_t gameScore = 0;
    int _fixLevel = 0;
    int _weaponLevel = 0;

protected:
    /// The events a timed mode's companion (a GameModeTimedImp) hears while the mode lives.
    template <class Imp>
    static std::span<const typename GameModeCompanion<Imp>::Binding> Events()
    {
        static const typename GameModeCompanion<Imp>::Binding table[] = {
            {GameEvent::SUB_LEVEL_BEGIN, &Imp::OnSubLevelBegin}, {GameEvent::TARGET_DESTROY, &Imp::OnTargetDestroy},
            {GameEvent::LEVEL_FINISH, &Imp::OnLevelFinish},      {GameEvent::GAME_CONTINUE, &Imp::OnGameContinue},
            {GameEvent::GAME_TIME_PAUSE, &Imp::GamePause},
        };
        return table;
    }
};
