/*
 * Looks up the battle record in GameDB, null while no GameDB exists.
 */
#include "data/player/BattleSource.h"

#include "data/player/GameDB.h"

BattleSource* BattleSource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<BattleSource>(&GameDB::PlayerBattleProxy);
}
