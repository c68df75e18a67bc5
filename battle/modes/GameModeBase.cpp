/*
 * Holds what the battle modes share: the pointer to the current mode, the lower limit on health,
 * the lookup of the equipped gun and the step to the next level. A mode's virtual functions supply
 * raw health, and the public getters here turn it into the starting value.
 */
#include "battle/modes/GameModeBase.h"

#include <algorithm>

#include "battle/targets/HitTarget.h"
#include "battle/scene/SceneControl.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/player/MixBagSource.h"
#include "framework/services/Log.h"

GameModeBase::GameModeBase()
{
    inst = this;
}

GameModeBase::~GameModeBase()
{
    // A newer mode may already have taken the pointer, and destroying the older one must not clear
    // it.
    if (inst == this) inst = nullptr;
}

void GameModeBase::Dispose()
{
    // A disposed mode must not answer the targets and the weapon of the next scene.
    if (inst == this) inst = nullptr;
}

float GameModeBase::GetTargetHP(HitTarget* target)
{
    // A raw 2.0 becomes 2.5, while the base class's 0 becomes 1, so no target starts with less
    // than one point.
    return std::max(GetHitTargetHP(target) + 0.5f, 1.0f);
}

float GameModeBase::GetBoxTargetHP(BoxTarget* target)
{
    return std::max(ComputeBoxTargetHP(target) + 0.5f, 1.0f);
}

float GameModeBase::GetObstacleHP()
{
    return std::max(GetHitObstacleHP() + 0.5f, 1.0f);
}

float GameModeBase::TypeFactor(const HitTarget* target)
{
    if (!target) return 2.0f;
    const std::string& type = target->targetType();
    if (type == "normal") return 2.0f;
    if (type == "bonus") return 1.0f;
    return 10.0f;
}

const Configs::WeaponData* GameModeBase::EquippedGunRow()
{
    MixBagSource* bag = MixBagSource::Current();
    const auto& weapons = GameConfigManager::Instance().CfgWeapon;
    if (!bag || !weapons) return nullptr;
    return weapons->Item(static_cast<long long>(bag->GetCurEquipGun()));
}

float GameModeBase::DirectorBeginCameraDelay()
{
    SceneControl* director = SceneControl::instance();
    return director ? director->beginCameraDelay : 0.0f;
}

void GameModeBase::StartNextLevel(int& gameLevel)
{
    // The counter is raised through the reference before the director is called, so code it runs
    // already sees the new level.
    ++gameLevel;
    Log::Debug("OnLevelFinish:" + std::to_string(gameLevel));
    if (SceneControl* director = SceneControl::instance()) director->StartNextLevel();
}
