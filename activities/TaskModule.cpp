/*
 * Registers GameDB's PlayerTaskProxy member with GameDB; the other two steps are empty.
 */
#include "activities/TaskModule.h"

#include <memory>

#include "activities/PlayerTaskProxy.h"
#include "data/player/GameDB.h"

void RegisterTaskTypes() {}

void RegisterTaskProxies()
{
    GameDB::RegisterProxy(&GameDB::PlayerTaskProxy);
}

void InstallTaskHooks() {}
