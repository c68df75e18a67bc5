/*
 * Finds the privilege proxy through the running container, giving null without one.
 */
#include "data/player/PrivilegeBonusSource.h"

#include "data/player/GameDB.h"

PrivilegeBonusSource* PrivilegeBonusSource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<PrivilegeBonusSource>(&GameDB::PlayerPrivilegeProxy);
}
