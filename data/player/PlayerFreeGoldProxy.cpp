/*
 * Points the shared daily counter at the record's free-gold fields and limit.
 */
#include "data/player/PlayerFreeGoldProxy.h"

#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"

uint32_t& PlayerFreeGoldProxy::CountField(PlayerSimpleData& data) const
{
    return data.FreeGoldUseCnt;
}

engine::DateTime& PlayerFreeGoldProxy::TimeField(PlayerSimpleData& data) const
{
    return data.FreeGoldUseTime;
}

uint32_t PlayerFreeGoldProxy::DailyLimit() const
{
    return static_cast<uint32_t>(AppConst::FreeGoldTotalFreeCnt);
}

bool PlayerFreeGoldProxy::IsHaveFreeGold() const
{
    // The limit itself is excluded: with a limit of 3, a count of 2 passes and 3 fails.
    return AlreadUseTime() < DailyLimit();
}
