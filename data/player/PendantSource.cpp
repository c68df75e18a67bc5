/*
 * Finds the attachment inventory through the running container, giving null without one.
 */
#include "data/player/PendantSource.h"

#include "data/player/GameDB.h"

PendantSource* PendantSource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<PendantSource>(&GameDB::PlayerPendantProxy);
}
