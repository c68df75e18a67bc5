/*
 * Tracks the battle's stage and state, and computes the gold a won stage pays from the stage
 * number alone.
 */
#include "data/player/PlayerBattleProxy.h"

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"

void PlayerBattleProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mIsInBattle = false;
    mCurStage = mData ? static_cast<int>(mData->Stage) : 0;
}

void PlayerBattleProxy::Uninit()
{
    mData.reset();
}

engine::Decimal PlayerBattleProxy::GetStageSuccessGold() const
{
    return StageSuccessGold(mCurStage);
}

engine::Decimal PlayerBattleProxy::StageSuccessGold(int stage)
{
    const float ratio = static_cast<float>(stage) / 1000.0f;
    const float squared = ratio * ratio;
    // Stage 100 gives 0.1^4 x 1e14, about 1e10. The float type and the squaring in two steps
    // decide the rounding, so regrouping can change payouts.
    const float gold = (squared * squared) * 1e14f;
    engine::Decimal value;
    // Very late stages pass the decimal range: they pay the most there is instead of failing.
    if (!engine::Decimal::TryFromFloat(gold, value)) return engine::Decimal::MaxValue;
    return engine::Decimal::Round(value);
}
