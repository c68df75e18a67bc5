/*
 * Turns a play type and a mode type into the one game type that the header's settings compare
 * against.
 */
#include "battle/modes/BattleConfig.h"

// Members are initialised in declaration order, gameType first, so it is derived from the
// parameters; the two stored types are still unset then.
BattleConfig::BattleConfig(::GamePlayType playType, ::GameModeType modeType)
    : gameType(GetGameType(playType, modeType)), gameModeType(modeType), gamePlayType(playType)
{
}

BattleConfig::GameType BattleConfig::GetGameType(::GamePlayType playType, ::GameModeType modeType)
{
    if (playType == ::GamePlayType::Stage) {
        if (modeType == ::GameModeType::Level) return GameType::Stage_Level;
        if (modeType == ::GameModeType::Gold) return GameType::Stage_Gold;
        return GameType::None;
    }
    if (playType == ::GamePlayType::Challenge && modeType == ::GameModeType::Challenge) {
        return GameType::Challenge_Challenge;
    }
    return GameType::None;
}
