#pragma once

#include "data/player/BattleTypes.h"

/// The settings of one battle: play type, mode type and the game type the windows test.
class BattleConfig {
public:
    /// The combination of play type and mode type; None for combinations no entry makes.
    enum class GameType : int { None = 0, Stage_Level = 1, Challenge_Challenge = 2, Stage_Gold = 3 };

    /// Stores both types and derives the game type from them.
    BattleConfig(::GamePlayType gamePlayType, ::GameModeType gameModeType);

    /// Stage+Level, Stage+Gold and Challenge+Challenge have a game type; every other pair is None.
    static GameType GetGameType(::GamePlayType gamePlayType, ::GameModeType gameModeType);

    /// The mode that runs in the scene.
    ::GameModeType GameModeType() const { return gameModeType; }
    /// Where the battle was entered from.
    ::GamePlayType GamePlayType() const { return gamePlayType; }

    /// Anything but a challenge shows the stage number.
    bool IsShowStageNum() const { return gameType != GameType::Challenge_Challenge; }
    /// Only a level battle has a limited number of sub-levels and can be lost.
    bool IsLimitedStage() const { return gameType == GameType::Stage_Level; }
    bool IsShowScore() const { return gameType == GameType::Challenge_Challenge; }
    bool IsCanFailed() const { return gameType == GameType::Stage_Level; }
    bool IsGetRewardByDestoryTargetBoss() const { return gameType == GameType::Challenge_Challenge; }
    bool IsShowOnlyOncePrepare() const { return gameType == GameType::Stage_Gold; }
    bool IsCanGetStageDiamond() const { return gameType == GameType::Stage_Level; }
    bool IsCanShowAssistance() const { return gameType == GameType::Stage_Level; }

    GameType gameType = GameType::None;

private:
    ::GameModeType gameModeType;
    ::GamePlayType gamePlayType;
};
