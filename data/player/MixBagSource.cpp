#include "data/player/MixBagSource.h"

#include "data/player/GameDB.h"

MixBagSource* MixBagSource::Current()
{
    if (!GameDB::HasInstance()) return nullptr;
    return GameDB::Instance().As<MixBagSource>(&GameDB::PlayerMixProxy);
}
