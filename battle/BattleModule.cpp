/*
 * Connects the battle to the rest of the game at start-up. The component types are described to
 * the reflection registry with their fields and hit methods, and the player-data proxies are named
 * to GameDB. The hooks follow later, just before GameDB's Init, because they serve the player data
 * that starts there. The reset puts back the class-wide state but leaves types, proxies and hooks
 * registered.
 */
#include "battle/BattleModule.h"

#include "battle/targets/BoxTarget.h"
#include "battle/scene/CameraPathPoint.h"
#include "battle/targets/FailGameTarget.h"
#include "battle/targets/FailGameTargetInterface.h"
#include "battle/targets/HitTarget.h"
#include "battle/targets/HitTargetGroup.h"
#include "battle/targets/ObstacleTarget.h"
#include "battle/modes/GameModeBase.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/scene/SceneControl.h"
#include "battle/scene/SceneStyle.h"
#include "battle/scene/StageElementProxy.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/weapon/WeaponPreview.h"
#include "battle/weapon/WeaponTypes.h"
#include "battle/windows/BattleWindowsModule.h"
#include "data/player/GameDB.h"
#include "engine/anim/Animator.h"
#include "engine/ui/widgets/Image.h"
#include "engine/reflect/Reflect.h"

void RegisterBattleProxies()
{
    // Passes pointers to GameDB members, not proxy objects, so the call itself needs no GameDB
    // instance.
    GameDB::RegisterProxy(&GameDB::PlayerBattleProxy);
    GameDB::RegisterProxy(&GameDB::StageElementProxy);
}

void RegisterBattleTypes()
{
    // The reset does not clear this flag: the types are registered once per process and stay
    // registered between two games.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterWeaponTypes();
    RegisterBattleWindowTypes();
    using engine::Reflect;
    // The quoted names are what the registry knows the fields by, independent of the C++
    // identifiers. Renaming a member is harmless as long as its string stays; changing a string
    // loses data stored under the old one.
    Reflect<SceneControl>("SceneControl")
        .Base<engine::Behaviour>()
        .Field("bossTargetDelay", &SceneControl::bossTargetDelay)
        .Field("beginCameraDelay", &SceneControl::beginCameraDelay)
        .Field("switchSceneDelay", &SceneControl::switchSceneDelay)
        .Field("weaponTemplate", &SceneControl::weaponTemplate)
        .Field("testWeapon", &SceneControl::testWeapon);
    // fogColor goes through a getter and a setter because it is exchanged as a vec4: r, g, b, a
    // become x, y, z, w and back in the same order, so a colour of (0.5, 0.6, 0.7, 1) reads as
    // exactly that vector.
    Reflect<SceneStyle>("SceneStyle")
        .Base<engine::Behaviour>()
        .Field("fogEnable", &SceneStyle::fogEnable)
        .Property<glm::vec4>(
            "fogColor",
            [](const SceneStyle& s) { return glm::vec4(s.fogColor.r, s.fogColor.g, s.fogColor.b, s.fogColor.a); },
            [](SceneStyle& s, glm::vec4 v) { s.fogColor = engine::Color(v.x, v.y, v.z, v.w); })
        .Field("fogStart", &SceneStyle::fogStart)
        .Field("fogEnd", &SceneStyle::fogEnd);
    Reflect<CameraPathPoint>("CameraPathPoint").Base<engine::Behaviour>();
    // The shared base of HitTarget and BoxTarget. NoFactory keeps it from being created by its own
    // name; the two derived types name it as their base and so do not list its fields or OnHit
    // again.
    Reflect<TargetBody>("TargetBody")
        .Base<engine::Behaviour>()
        .NoFactory()
        .Field("hitTarget", &TargetBody::hitTarget)
        .Field("brokenTarget", &TargetBody::brokenTarget)
        .Field("smashTarget", &TargetBody::smashTarget)
        .Field("explodeForce", &TargetBody::explodeForce)
        .Field("explodeForceRadius", &TargetBody::explodeForceRadius)
        .Field("HP", &TargetBody::HP)
        .Field("_maxHP", &TargetBody::_maxHP)
        .Method("OnHit", &TargetBody::OnHit);
    Reflect<HitTarget>("HitTarget").Base<TargetBody>();
    Reflect<BoxTarget>("BoxTarget").Base<TargetBody>().Field("ParticleSystemObj", &BoxTarget::ParticleSystemObj);
    Reflect<HitTargetGroup>("HitTargetGroup")
        .Base<engine::Behaviour>()
        .Field("endAnimationName", &HitTargetGroup::endAnimationName);
    // Registered on Behaviour and not on TargetBody, so it lists its own HP, explodeForce and
    // OnHit.
    Reflect<ObstacleTarget>("ObstacleTarget")
        .Base<engine::Behaviour>()
        .Field("HP", &ObstacleTarget::HP)
        .Field("damagedHP", &ObstacleTarget::damagedHP)
        .Field("explodeForce", &ObstacleTarget::explodeForce)
        .Field("normalObject", &ObstacleTarget::normalObject)
        .Field("damagedObject", &ObstacleTarget::damagedObject)
        .Field("smashedObject", &ObstacleTarget::smashedObject)
        .Method("OnHit", &ObstacleTarget::OnHit);
    Reflect<FailGameTarget>("FailGameTarget")
        .Base<engine::Behaviour>()
        .Field("explodeForce", &FailGameTarget::explodeForce)
        .Field("normalObject", &FailGameTarget::normalObject)
        .Field("damagedObject", &FailGameTarget::damagedObject)
        .Field("smashedObject", &FailGameTarget::smashedObject)
        .Field("_targetType", &FailGameTarget::_targetType)
        .Method("OnHit", &FailGameTarget::OnHit);
    Reflect<FailGameTargetInterface>("FailGameTargetInterface")
        .Base<engine::Behaviour>()
        .Field("inkImageList", &FailGameTargetInterface::inkImageList)
        .Field("inkObjectList", &FailGameTargetInterface::inkObjectList)
        .Field("blastAni", &FailGameTargetInterface::blastAni)
        .Field("flashAni", &FailGameTargetInterface::flashAni);
}

void ResetBattleStatics()
{
    // Clears the reference without calling the mode's Dispose, so ending a running battle is up to
    // the caller.
    GameModeBase::inst = nullptr;
    WeaponCameraControl::ResetStatics();
}

void InstallBattleHooks()
{
    WeaponPreview::Install();
    InstallBattleWindowHooks();
}
