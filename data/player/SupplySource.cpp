/*
 * Finds the supply proxy through the running container, or gives null.
 */
#include "data/player/SupplySource.h"

#include "data/player/GameDB.h"

SupplySource* SupplySource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<SupplySource>(&GameDB::PlayerSupplyProxy);
}
