/*
 * Ties the shared daily counter to the challenge fields of the record by handing out references,
 * so the caller can update them in place. It also answers the score and unlock questions.
 */
#include "data/player/PlayerChallengeProxy.h"

#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerSimpleData.h"
#include "data/player/TaskBookSource.h"

uint32_t& PlayerChallengeProxy::CountField(PlayerSimpleData& data) const
{
    return data.ChallengeUseCnt;
}

engine::DateTime& PlayerChallengeProxy::TimeField(PlayerSimpleData& data) const
{
    return data.ChallengeUseTime;
}

uint32_t PlayerChallengeProxy::DailyLimit() const
{
    return static_cast<uint32_t>(AppConst::ChallengeUseFreeCnt);
}

uint64_t PlayerChallengeProxy::TotalScore() const
{
    const TaskBookSource* task = TaskBookSource::Current();
    return task ? task->TotalScore() : 0;
}

bool PlayerChallengeProxy::IsUnlockChallenge() const
{
    // Without a record the mode stays locked; the unlock stage itself already counts as open.
    return mData && static_cast<int64_t>(mData->Stage) >= AppConst::ChallengeUnlockStage;
}
