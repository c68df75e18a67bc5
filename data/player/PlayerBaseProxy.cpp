/*
 * Keeps the player's balances, experience and stage in step with the saved record. Gold and
 * experience are worked on as decimals and copied into the record as text after a change, while
 * diamonds, level and stage live in the record itself. Held-back amounts can be spent at once but
 * are subtracted from what Gold and Diamond return until a ShowFollowUp call clears them.
 * Experience drives the level: AddExp recomputes it, pays the rewards of the levels crossed and
 * then raises the events. Init must find a record first, since balance changes without one are
 * ignored.
 */
#include "data/player/PlayerBaseProxy.h"

#include "data/player/MixBagSource.h"

#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Random.h"
#include "framework/util/CastUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

using engine::Decimal;

namespace {

void Raise(const char* name, const engine::Args& args = {})
{
    EventManger::Instance().Trigger(name, args);
}

const Configs::PlayerLevelData* LevelRow(uint32_t level)
{
    const auto& table = GameConfigManager::Instance().CfgPlayerLevel;
    return table ? table->Item(static_cast<long long>(level)) : nullptr;
}

// Used for the coin reports only: a double cannot hold every digit of a large decimal, so balances
// must not pass through here.
double ToDouble(const Decimal& d)
{
    return CastUtil::ParseDouble(d.ToString(), 0.0);
}

}  // namespace

void PlayerBaseProxy::Init()
{
    mLevelUpNeed = Decimal::Zero;
    mGoldTemp = Decimal::Zero;
    mDiamondTemp = 0;
    mData = ClientDataManager::Instance().SimpleData;
    if (!mData) return;
    // Texts from an old or foreign record that do not read as numbers count as 0.
    mGold = CastUtil::ParseDecimal(mData->GoldStr, Decimal::Zero);
    mTotalGold = CastUtil::ParseDecimal(mData->TotalGoldStr, Decimal::Zero);
    mCharExp = CastUtil::ParseDecimal(mData->CharExpStr, Decimal::Zero);
    // The level comes first: ComputeCurrentLevelExp reads the level, threshold and maximum-level
    // flag it sets.
    ComputeLevelUpNeed();
    ComputeCurrentLevelExp();
}

void PlayerBaseProxy::Uninit()
{
    mLevelUpNeed = Decimal::Zero;
    mData.reset();
}

Decimal PlayerBaseProxy::Gold() const
{
    return Decimal::SaturatingSubtract(mGold, mGoldTemp);
}

uint64_t PlayerBaseProxy::Diamond() const
{
    uint64_t gem = RealDiamond();
    // Held-back diamonds can already be spent, so the balance may fall below them: 100 with 30
    // held back, less 80, leaves 20, which shows as 0 instead of wrapping.
    return gem > mDiamondTemp ? gem - mDiamondTemp : 0;
}

uint64_t PlayerBaseProxy::RealDiamond() const
{
    return mData ? mData->Gem : 0;
}

uint32_t PlayerBaseProxy::Level() const
{
    return mData ? mData->CharLevel : 0;
}

uint32_t PlayerBaseProxy::Stage() const
{
    return mData ? mData->Stage : 0;
}

bool PlayerBaseProxy::CanCostDiamond(uint64_t cost) const
{
    return RealDiamond() >= cost;
}

void PlayerBaseProxy::AddGold(const Decimal& amount, bool isFollowUp)
{
    if (!mData || amount <= Decimal::Zero) return;
    // Fractions are dropped, so 2.7 adds 2.
    Decimal add = Decimal::Floor(amount);
    if (mGold >= Decimal::MaxValue) return;
    mGold = LogicUtil::DecimalAdd(mGold, add);
    WriteGold();
    if (mTotalGold < Decimal::MaxValue) {
        mTotalGold = LogicUtil::DecimalAdd(mTotalGold, add);
        WriteTotalGold();
    }
    if (!isFollowUp) {
        Raise(EventName::EVENT_GAME_MAIN_GOLD);
    } else {
        // No event yet: mGold already has the amount, and counting it here cancels it out in
        // Gold() until ShowFollowUpGold.
        mGoldTemp = LogicUtil::DecimalAdd(mGoldTemp, add);
    }
}

void PlayerBaseProxy::CostGold(const Decimal& cost)
{
    PlaySound("sounds/UI/SpendGold");
    if (!mData || cost <= Decimal::Zero) return;
    Decimal take = Decimal::Floor(cost);
    mGold = take >= mGold ? Decimal::Zero : mGold - take;
    WriteGold();
    Raise(EventName::EVENT_GAME_MAIN_GOLD);
}

void PlayerBaseProxy::AddDiamond(uint64_t amount, bool isFollowUp)
{
    if (!mData || amount == 0) return;
    // Counts never wrap: an overflowing grant stops at the largest count.
    mData->Gem = mData->Gem > UINT64_MAX - amount ? UINT64_MAX : mData->Gem + amount;
    mData->TotalGem = mData->TotalGem > UINT64_MAX - amount ? UINT64_MAX : mData->TotalGem + amount;
    if (!isFollowUp) {
        Raise(EventName::EVENT_GAME_MAIN_DIAMOND);
    } else {
        mDiamondTemp = mDiamondTemp > UINT64_MAX - amount ? UINT64_MAX : mDiamondTemp + amount;
    }
}

void PlayerBaseProxy::CostDiamond(uint64_t cost)
{
    if (!mData || cost == 0) return;
    PlaySound("sounds/UI/SpendGem");
    // Spending more than held would wrap the unsigned balance into a fortune: stop at 0.
    mData->Gem = cost >= mData->Gem ? 0 : mData->Gem - cost;
    Raise(EventName::EVENT_GAME_MAIN_DIAMOND);
}

void PlayerBaseProxy::ShowFollowUpGold()
{
    mGoldTemp = Decimal::Zero;
    Raise(EventName::EVENT_GAME_MAIN_GOLD);
}

void PlayerBaseProxy::ShowFollowUpDiamond()
{
    mDiamondTemp = 0;
    Raise(EventName::EVENT_GAME_MAIN_DIAMOND);
}

void PlayerBaseProxy::ShowFollowUp()
{
    ShowFollowUpGold();
    ShowFollowUpDiamond();
}

// Derives the level from total experience and overwrites the record's CharLevel, so a saved level
// that disagrees does not survive Init.
void PlayerBaseProxy::ComputeLevelUpNeed()
{
    LogicUtil::ExpResult result = LogicUtil::ComputeLevelByExp(mCharExp);
    if (mData) mData->CharLevel = result.level;
    mLevelUpNeed = result.nextLevelExp;
    mIsAchieveMaxLevel = result.isMaxLevel;
}

void PlayerBaseProxy::ComputeCurrentLevelExp()
{
    if (mIsAchieveMaxLevel) {
        mCurrentLevelExp = mLevelUpNeed;
        return;
    }
    // nextLevelExp is a running total, so the previous row tells where this level began: with 100
    // there and 130 in all, 30 count. At level 0, or without that row, all experience counts.
    const Configs::PlayerLevelData* prev = Level() > 0 ? LevelRow(Level() - 1) : nullptr;
    mCurrentLevelExp = prev ? Decimal::SaturatingSubtract(mCharExp, prev->nextLevelExp) : mCharExp;
}

void PlayerBaseProxy::AddExp(const Decimal& amount)
{
    if (!mData || amount <= Decimal::Zero || mIsAchieveMaxLevel) return;
    if (mCharExp < Decimal::MaxValue) {
        mCharExp = LogicUtil::DecimalAdd(mCharExp, amount);
        WriteCharExp();
    }
    const Configs::PlayerLevelData* row = LevelRow(Level());
    // The current row is only the trigger; ComputeLevelUpNeed finds the new level from the total,
    // so one grant can cross several levels.
    if (row && mCharExp >= row->nextLevelExp) {
        // Must be read before ComputeLevelUpNeed, which overwrites the level.
        uint32_t prevLevel = Level();
        ComputeLevelUpNeed();
        FillBetweenLevelReward(Level(), prevLevel);
        Raise(EventName::EVENT_GAME_LEVEL_UP, {engine::Value(Level()), engine::Value(prevLevel)});
    }
    ComputeCurrentLevelExp();
    Raise(EventName::EVENT_GAME_MAIN_EXP);
}

void PlayerBaseProxy::FillBetweenLevelReward(uint32_t newLevel, uint32_t prevLevel)
{
    if (prevLevel >= newLevel) return;
    // Going from 3 to 5 pays rows 4 and 5; the level already held is not paid again.
    for (uint32_t level = prevLevel + 1; level <= newLevel; ++level) {
        const Configs::PlayerLevelData* row = LevelRow(level);
        if (!row) continue;
        MixBagSource* mix = MixBagSource::Current();
        // posCnt is a number of slots while UnlockBag takes a zero-based index: posCnt 5 opens
        // slot 4 when fewer than 5 are open.
        if (mix && mix->GetTotalUnlockBag() < row->posCnt) mix->UnlockBag(row->posCnt - 1);
        for (size_t i = 0; i < row->rewards.size(); ++i) {
            // Rewards and counts are matched by position; a reward without a count gets 0 instead
            // of a read past the end.
            Decimal count = i < row->num.size() ? row->num[i] : Decimal::Zero;
            LogicUtil::AddItem(row->rewards[i], count, false, glm::vec3(0.0f), true);
            const auto rewardId = static_cast<uint32_t>(row->rewards[i]);
            if (!LevelUpCoinReporter) continue;
            if (rewardId == AppConst::GoldId) {
                LevelUpCoinReporter(true, ToDouble(count), ToDouble(mGold));
            } else if (rewardId == AppConst::DiamondId) {
                LevelUpCoinReporter(false, ToDouble(count), static_cast<double>(RealDiamond()));
            }
        }
    }
}

void PlayerBaseProxy::AddStage()
{
    if (!mData) return;
    mData->Stage += 1;
    Raise(EventName::EVENT_STAGE_UP);
}

// The stored count sets the odds. Leaving a gold-mode stage stores -1, so the next two calls (n =
// -1, then 0) cannot hit; after that the chance doubles from 4% at n = 1 through 8, 16, 32 and 64%
// to certainty at n = 6. Up to stage 10 nothing is rolled or stored.
void PlayerBaseProxy::RandomNextLevelIsGoldMode()
{
    if (Stage() <= 10) return;
    if (IsCurrentLevelIsGoldMode()) {
        SetGoldModeProbabilityCount(-1);
        SetCurrentLevelIsGoldMode(false);
        return;
    }
    int n = GetGoldModeProbabilityCount();
    bool isGoldMode = false;
    if (n >= 1) {
        // 2^n x 0.02 reaches 1 from n = 6 on; past that the roll is certain.
        float p = n >= 6 ? 1.0f : static_cast<float>(1 << n) * 0.02f;
        isGoldMode = p >= 1.0f || engine::Random::value() < p;
    }
    SetCurrentLevelIsGoldMode(isGoldMode);
    SetGoldModeProbabilityCount(n + 1);
}

bool PlayerBaseProxy::IsCurrentLevelIsGoldMode() const
{
    auto kv = GameDB::Instance().PlayerKVProxy;
    // Only the text "1" counts, so an absent key or store means a normal stage.
    return kv && kv->Get(PlayerKVProxy::KVKey::IsCurrentLevelIsGoldeMode) == "1";
}

void PlayerBaseProxy::SetCurrentLevelIsGoldMode(bool isGoldMode)
{
    if (auto kv = GameDB::Instance().PlayerKVProxy) {
        kv->Set(PlayerKVProxy::KVKey::IsCurrentLevelIsGoldeMode, isGoldMode ? "1" : "0");
    }
}

int PlayerBaseProxy::GetGoldModeProbabilityCount() const
{
    auto kv = GameDB::Instance().PlayerKVProxy;
    return kv ? CastUtil::ParseInt(kv->Get(PlayerKVProxy::KVKey::RandomGoldModeProbability), 0) : 0;
}

void PlayerBaseProxy::SetGoldModeProbabilityCount(int count)
{
    if (auto kv = GameDB::Instance().PlayerKVProxy) {
        kv->Set(PlayerKVProxy::KVKey::RandomGoldModeProbability, std::to_string(count));
    }
}

void PlayerBaseProxy::WriteGold()
{
    if (mData) mData->GoldStr = mGold.ToString();
}

void PlayerBaseProxy::WriteTotalGold()
{
    if (mData) mData->TotalGoldStr = mTotalGold.ToString();
}

void PlayerBaseProxy::WriteCharExp()
{
    if (mData) mData->CharExpStr = mCharExp.ToString();
}

void PlayerBaseProxy::PlaySound(const std::string& path) const
{
    if (SoundPlayer) SoundPlayer(path);
}
