/*
 * Sets the rules of the challenge: the order of target types, health that grows with gun and
 * level, and a score for each kill. The companion receives the target deaths, passes each to the
 * mode for scoring and counts down; when no target is left it stops the clock and reports the
 * sub-level as finished.
 */
#include "battle/modes/GameModeChallenge.h"

#include <cmath>

#include "battle/targets/HitTarget.h"
#include "data/config/WeaponData.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

namespace {

using Imp = GameModeChallenge::ImpObject;

}  // namespace

GameModeChallenge::GameModeChallenge()
{
    mCompanion.Create(this, static_cast<float>(INIT_TIME), Events<ImpObject>());
    if (const Configs::WeaponData* row = EquippedGunRow()) {
        _weaponLevel = row->id;
        // Difficulty is taken at _fixLevel + gameLevel, so a startLevelCount of 5 gives level 5
        // while gameLevel is 1.
        _fixLevel = row->startLevelCount - 1;
    }
}

void GameModeChallenge::Dispose()
{
    mCompanion.Dispose();
    GameModeBase::Dispose();
}

std::string GameModeChallenge::GetHitTargetType(int phase)
{
    switch (phase) {
    case 0: return "normal";
    case 1: return "bonus";
    case 2: return "normal";
    case 3: return "boss";
    default: return "invalid";
    }
}

float GameModeChallenge::Difficulty(int L)
{
    const float l = static_cast<float>(L);
    // Level 1 gives 1 x 1 = 1, level 2 gives 1.19 x 7 = 8.33.
    return std::pow(1.19f, l - 1.0f) * (6.0f * l - 5.0f);
}

float GameModeChallenge::GetHitTargetHP(HitTarget* target)
{
    return TypeFactor(target) * Difficulty(_fixLevel + gameLevel);
}

float GameModeChallenge::GetHitObstacleHP()
{
    return 3.0f * Difficulty(_fixLevel + gameLevel);
}

int64_t GameModeChallenge::GetTargetScore(HitTarget* target)
{
    // Zero counts as 1, or kills at gameLevel 1 would score nothing. With _weaponLevel 3,
    // _fixLevel 4 and gameLevel 2, b is 3 x 5 = 15: a normal target scores 30, a bonus 15, others
    // 150.
    const int32_t a = _fixLevel == 0 ? 1 : _fixLevel;
    const int32_t b = _weaponLevel * (a + gameLevel - 1);
    const std::string type = target ? target->targetType() : "normal";
    int32_t points = 10 * b;
    if (type == "normal") points = 2 * b;
    else if (type == "bonus") points = b;
    return static_cast<int64_t>(points);
}

void GameModeChallenge::OnDestroyTarget(HitTarget* target)
{
    const int64_t points = GetTargetScore(target);
    gameScore += points;
    EventManger::Instance().Trigger(GameEvent::GAME_SCORE, {points, gameScore});
}

// ---- companion ----

void Imp::OnTargetDestroy(const engine::Args& args)
{
    HitTarget* target = engine::ArgObject<HitTarget>(args, 0);
    if (gameMode) gameMode->OnDestroyTarget(target);
    --targetCount;
    if (targetCount >= 1) return;
    EndSubLevel(target);
    Success();
}
