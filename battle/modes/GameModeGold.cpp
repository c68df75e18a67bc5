/*
 * Runs a battle of bonus targets whose health follows the challenge's difficulty curve. Its
 * companion counts deaths down and ends the sub-level when none is left, without scoring the
 * kills.
 */
#include "battle/modes/GameModeGold.h"

#include "battle/modes/GameModeChallenge.h"
#include "battle/targets/HitTarget.h"
#include "data/config/WeaponData.h"
#include "framework/services/GameEvent.h"

namespace {

using Imp = GameModeGold::ImpObject;

}  // namespace

GameModeGold::GameModeGold()
{
    mCompanion.Create(this, static_cast<float>(INIT_TIME), Events<ImpObject>());
    if (const Configs::WeaponData* row = EquippedGunRow()) {
        _weaponLevel = row->id;
        // One level above the challenge for the same gun.
        _fixLevel = row->startLevelCount;
    }
}

void GameModeGold::Dispose()
{
    mCompanion.Dispose();
    GameModeBase::Dispose();
}

float GameModeGold::GetHitTargetHP(HitTarget* target)
{
    (void)target;
    // The target's type plays no part. With startLevelCount 1 and gameLevel 1 the level is 2,
    // giving 8.33 where the challenge's curve starts at 1.
    return GameModeChallenge::Difficulty(_fixLevel + gameLevel);
}

float GameModeGold::GetHitObstacleHP()
{
    return 3.0f * GameModeChallenge::Difficulty(_fixLevel + gameLevel);
}

// ---- companion ----

void Imp::OnTargetDestroy(const engine::Args& args)
{
    HitTarget* target = engine::ArgObject<HitTarget>(args, 0);
    --targetCount;
    if (targetCount >= 1) return;
    EndSubLevel(target);
    Success();
}
