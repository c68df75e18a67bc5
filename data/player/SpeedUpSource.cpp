/*
 * Finds the speed-up proxy through the running container, or gives null.
 */
#include "data/player/SpeedUpSource.h"

#include "data/player/GameDB.h"

SpeedUpSource* SpeedUpSource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<SpeedUpSource>(&GameDB::PlayerSpeedUpProxy);
}
