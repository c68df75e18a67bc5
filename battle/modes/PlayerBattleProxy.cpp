/*
 * Keeps the values of one battle and turns them into payouts, revive permission and analytics
 * reports. Init takes the shared player record, and InitBattleData then stores the configuration
 * and resets the per-battle values that the later calls build on. The configuration decides
 * between a fixed stage reward and the loot collected in battle, and also which daily revive
 * counter applies. The player record is written only for the revive counters and their refresh
 * time; the reports just read.
 */
#include "battle/modes/PlayerBattleProxy.h"

#include "data/config/AppConst.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/data/DateTime.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

// The raw pointer shares no ownership with GameDB, so fetch it anew for each use instead of
// storing it.
PlayerBattleProxy* PlayerBattleProxy::Current()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBattleProxy.get() : nullptr;
}

void PlayerBattleProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    mIsInBattle = false;
    // The chest roll asks for the stage gold in the hall too: it means the record's stage there.
    mCurStage = mData ? static_cast<int>(mData->Stage) : 0;
    CheckIsRefreshReviveNum();
}

void PlayerBattleProxy::Uninit()
{
    mData.reset();
}

void PlayerBattleProxy::InitBattleData(std::shared_ptr<::BattleConfig> battleConfig)
{
    mBattleConfig = std::move(battleConfig);
    InitParameter();
}

void PlayerBattleProxy::InitParameter()
{
    mIsInBattle = true;
    // The stage is copied once, so reward and reports keep to the stage being played even if the
    // record moves on during the battle.
    mCurStage = mData ? static_cast<int>(mData->Stage) : 0;
    mCurReviveNum = 0;
    BattleTime = 0;
    isFinalLevelStage = false;
    isGetTreasureChestInGame = false;
    isGetDoubleReward = false;
    InitBattleReward();
}

void PlayerBattleProxy::InitBattleReward()
{
    BattleDiamond = 0;
    BattleGold = engine::Decimal::Zero;
    BattleScore = 0;
}

bool PlayerBattleProxy::IsInStageMode() const
{
    // A missing configuration counts as stage mode, so AddReviveNum and both end reports take
    // their stage branch then.
    return !mBattleConfig || mBattleConfig->GamePlayType() == ::GamePlayType::Stage;
}

bool PlayerBattleProxy::CheckIsRefreshReviveNum()
{
    if (!mData) return false;
    const engine::DateTime now = engine::DateTime::Now();
    const engine::DateTime midnight = now.Date();
    const int nowSeconds = DateTimeUtil::GetUnixTimestampByDateTime(now);
    const int midnightSeconds = DateTimeUtil::GetUnixTimestampByDateTime(midnight);
    // A reset is due only if the last one happened before today's midnight. With midnight at
    // 86400, a stamp of 86300 gives 100 and resets; the new stamp, say 90000, gives -3600 for the
    // rest of the day. A stamp exactly at midnight gives 0 and does not reset again.
    if (static_cast<int64_t>(midnightSeconds) - mData->ReviveRefreshTime < 1) return false;
    mData->ReviveRefreshTime = nowSeconds;
    mData->DailyStageReviveNum = 0;
    mData->DailyChallengeReviveNum = 0;
    return true;
}

bool PlayerBattleProxy::CanReviveByGameType()
{
    // Refreshing first lets a battle that runs past midnight be judged by the new day's counters.
    CheckIsRefreshReviveNum();
    if (!mData || !mBattleConfig) return false;
    switch (mBattleConfig->GameModeType()) {
    case ::GameModeType::Level:
        // Both limits must hold, the daily one and the one for this battle. The comparison is
        // strict because AddReviveNum counts a revive separately from this check.
        return mData->DailyStageReviveNum < AppConst::ReviveStageNum && mCurReviveNum < AppConst::ReviveStageEachNum;
    case ::GameModeType::Challenge:
        return mData->DailyChallengeReviveNum < AppConst::ReviveChallengeNum &&
               mCurReviveNum < AppConst::ReviveChallengeEachNum;
    default: return false;
    }
}

void PlayerBattleProxy::AddReviveNum()
{
    // The per-battle count rises even without a player record; only the daily counters need one.
    ++mCurReviveNum;
    if (!mData) return;
    if (IsInStageMode()) {
        ++mData->DailyStageReviveNum;
    } else {
        ++mData->DailyChallengeReviveNum;
    }
}

engine::Decimal PlayerBattleProxy::GetGoldReward(uint32_t Ratio) const
{
    const engine::Decimal ratio(static_cast<int64_t>(Ratio));
    if (mBattleConfig && mBattleConfig->IsLimitedStage()) return GetStageSuccessGold() * ratio;
    return BattleGold * ratio;
}

uint32_t PlayerBattleProxy::GetDiamondReward(uint32_t Ratio) const
{
    if (mBattleConfig && mBattleConfig->IsLimitedStage()) return Ratio * StageRewardDiamond;
    return Ratio * BattleDiamond;
}

engine::Decimal PlayerBattleProxy::GetStageSuccessGold() const
{
    return StageSuccessGold(mCurStage);
}

engine::Decimal PlayerBattleProxy::StageSuccessGold(int stage)
{
    // Stage 10 gives 0.01^4 x 1e14 = 1,000,000 gold and stage 100 gives 0.1^4 x 1e14 =
    // 10,000,000,000. Squaring twice in float fixes the rounding steps, so another grouping of the
    // factors could change the last digits.
    const float ratio = static_cast<float>(stage) / 1000.0f;
    const float squared = ratio * ratio;
    const float gold = (squared * squared) * 1e14f;
    engine::Decimal value;
    // Very late stages pass the decimal range: they pay the most there is instead of failing.
    if (!engine::Decimal::TryFromFloat(gold, value)) return engine::Decimal::MaxValue;
    return engine::Decimal::Round(value);
}

void PlayerBattleProxy::AddReward(uint32_t Ratio)
{
    const engine::Decimal gold = GetGoldReward(Ratio);
    // Zero amounts are not reported, so a ratio of 0 sends nothing. A ratio other than 1 is
    // reported with the double method, whatever its size.
    if (gold > engine::Decimal::Zero) GoldSendInfo(gold, Ratio != 1);
    const uint32_t diamonds = GetDiamondReward(Ratio);
    if (diamonds != 0) DiamondSendInfo(engine::Decimal(static_cast<int64_t>(diamonds)), Ratio != 1);
}

void PlayerBattleProxy::GoldSendInfo(const engine::Decimal& num, bool isDouble)
{
    auto base = GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy : nullptr;
    // The decimal goes through its text form to become a double, and without a base proxy the
    // balance is reported as 0.
    const double balance = base ? CastUtil::ParseDouble(base->RealGold().ToString(), 0.0) : 0.0;
    Fennick::TriggerGetCoins(
        Fennick::CoinType::Gold, CastUtil::ParseDouble(num.ToString(), 0.0),
        isDouble ? Fennick::AddCoinMethod::ChallengeSettleDouble : Fennick::AddCoinMethod::ChallengeSettle, balance);
}

void PlayerBattleProxy::DiamondSendInfo(const engine::Decimal& num, bool isDouble)
{
    const double balance = mData ? static_cast<double>(mData->Gem) : 0.0;
    Fennick::TriggerGetCoins(
        Fennick::CoinType::Gem, CastUtil::ParseDouble(num.ToString(), 0.0),
        isDouble ? Fennick::AddCoinMethod::ChallengeSettleDouble : Fennick::AddCoinMethod::ChallengeSettle, balance);
}

void PlayerBattleProxy::FinishGameSendInfo()
{
    if (IsInStageMode()) {
        Fennick::TriggerEndPlay(Fennick::GameMode::Level, mCurStage, Fennick::GameResult::Success, BattleTime, 0);
    } else {
        Fennick::TriggerEndPlay(Fennick::GameMode::Challenge, 0, Fennick::GameResult::Success, BattleTime, 0);
    }
}

void PlayerBattleProxy::QuitGamePlaySendInfo()
{
    // MultipleRewardRatio counts only when the larger reward was taken; otherwise the loot is
    // multiplied by 1.
    const uint32_t r = isGetDoubleReward ? MultipleRewardRatio : 1;
    const engine::Decimal ratio(static_cast<int64_t>(r));
    auto analysis = GameDB::HasInstance() ? GameDB::Instance().PlayerAnalysisProxy : nullptr;
    const std::vector<int> goldAndDiamond = {static_cast<int>(AppConst::GoldId), static_cast<int>(AppConst::DiamondId)};
    if (IsInStageMode()) {
        if (analysis) {
            if (mBattleConfig && mBattleConfig->IsLimitedStage()) {
                // Ids and amounts are matched by position, gold first and diamonds second, so both
                // lists must keep the same order and length. The branch for other stages sends
                // gold alone.
                analysis->AnalysisBattleSettle(
                    mCurStage, true, isGetDoubleReward, BattleTime, goldAndDiamond,
                    {GetStageSuccessGold() * ratio, engine::Decimal(static_cast<int64_t>(r * StageRewardDiamond))});
            } else {
                analysis->AnalysisBattleSettle(mCurStage, true, isGetDoubleReward, BattleTime,
                                               {static_cast<int>(AppConst::GoldId)}, {BattleGold * ratio});
            }
        }
        if (!isGetDoubleReward) EventManger::Instance().Trigger(EventName::EVENT_STAGE_SUCCESS_WITH_SINGLE_REWARD);
        return;
    }
    if (analysis) {
        analysis->AnalysisChallengeSettle(
            true, isGetDoubleReward, static_cast<int>(BattleScore), goldAndDiamond,
            {BattleGold * ratio, engine::Decimal(static_cast<int64_t>(BattleDiamond)) * ratio});
    }
    auto kv = GameDB::HasInstance() ? GameDB::Instance().PlayerKVProxy : nullptr;
    // These counters are stored as text; without the store they are sent as 0.
    const int count = kv ? CastUtil::ParseInt(kv->Get(PlayerKVProxy::KVKey::ChallengeNum), 0) : 0;
    const int revives = kv ? CastUtil::ParseInt(kv->Get(PlayerKVProxy::KVKey::ChallengeRevive), 0) : 0;
    Fennick::TriggerChallenge(count, isGetDoubleReward ? Fennick::ChallengeReward::Triple : Fennick::ChallengeReward::Free,
                              revives);
}
