/*
 * Finds the task book through the running container, or gives null.
 */
#include "data/player/TaskBookSource.h"

#include "data/player/GameDB.h"

TaskBookSource* TaskBookSource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<TaskBookSource>(&GameDB::PlayerTaskProxy);
}
