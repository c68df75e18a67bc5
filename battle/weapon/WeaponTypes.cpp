/*
 * Describes the gun-related scene components to the type registry: a name, a base class and, where
 * listed, the members filed under a string. One function does it in a single pass behind a
 * run-once flag, with the gun base class ahead of the classes derived from it. The strings stand
 * beside member pointers, so the compiler checks that a member exists but not that its string
 * matches; renaming a member leaves the string as it was. A new component or setting needs its own
 * entry to be registered here.
 */
#include "battle/weapon/WeaponTypes.h"

#include "battle/weapon/BattleCloseAutoAim.h"
#include "battle/modes/BattleGoldFly.h"
#include "battle/scene/BattleSwitchScene.h"
#include "battle/modes/BattleWordFly.h"
#include "battle/weapon/FrontSight.h"
#include "battle/weapon/MagazineBullet.h"
#include "battle/weapon/WeaponAimAssist.h"
#include "battle/weapon/WeaponAutoAim.h"
#include "battle/weapon/WeaponBase.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/weapon/WeaponGlock.h"
#include "battle/weapon/WeaponRifle.h"
#include "battle/weapon/WeaponSelfRotate.h"
#include "battle/weapon/WeaponShotgun.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Outline.h"
#include "engine/ui/text/Shadow.h"
#include "engine/ui/text/Text.h"
#include "engine/resources/Template.h"

void RegisterWeaponTypes()
{
    static bool done = false;
    if (done) return;
    // Set before the entries are made, so a later call returns at once and registers nothing
    // twice.
    done = true;
    using engine::Reflect;
    // Registered ahead of the three guns that name it as their base. The Method entries at the end
    // file member functions under a string, as Field does for data.
    Reflect<WeaponBase>("WeaponBase")
        .Base<engine::Behaviour>()
        .Field("shootPerMinute", &WeaponBase::shootPerMinute)
        .Field("magazineReloadTime", &WeaponBase::magazineReloadTime)
        .Field("magazineCapacity", &WeaponBase::magazineCapacity)
        .Field("maxAccuracy", &WeaponBase::maxAccuracy)
        .Field("minAccuracy", &WeaponBase::minAccuracy)
        .Field("accuracySpread", &WeaponBase::accuracySpread)
        .Field("accuracyRestore", &WeaponBase::accuracyRestore)
        .Field("damagePoint", &WeaponBase::damagePoint)
        .Field("maxHitMarkCount", &WeaponBase::maxHitMarkCount)
        .Field("maxFireSoundPitch", &WeaponBase::maxFireSoundPitch)
        .Field("minFireSoundPitch", &WeaponBase::minFireSoundPitch)
        .Field("delayBulletFX", &WeaponBase::delayBulletFX)
        .Field("shootDelay", &WeaponBase::shootDelay)
        .Field("rotateLeftTop", &WeaponBase::rotateLeftTop)
        .Field("rotateLeftBottom", &WeaponBase::rotateLeftBottom)
        .Field("rotateRightTop", &WeaponBase::rotateRightTop)
        .Field("rotateRightBottom", &WeaponBase::rotateRightBottom)
        .Field("magazineTemplate", &WeaponBase::magazineTemplate)
        .Method("PlayReadySound", &WeaponBase::PlayReadySound)
        .Method("PlayShellRecoilSound", &WeaponBase::PlayShellRecoilSound)
        .Method("ReloadAmmo", &WeaponBase::ReloadAmmo);
    // Adds no members of its own, but needs an entry so that the name WeaponGlock is registered
    // beside its base's.
    Reflect<WeaponGlock>("WeaponGlock").Base<WeaponBase>();
    // Rifle and shotgun each declare their own splinterCount, starting at 1 and 5, so each has its
    // own Field line. SetConfig later replaces the value with the row's ammo.
    Reflect<WeaponRifle>("WeaponRifle").Base<WeaponBase>().Field("splinterCount", &WeaponRifle::splinterCount);
    Reflect<WeaponShotgun>("WeaponShotgun").Base<WeaponBase>().Field("splinterCount", &WeaponShotgun::splinterCount);
    // The start angle and the step are literals in the code, so only the type itself is
    // registered.
    Reflect<WeaponSelfRotate>("WeaponSelfRotate").Base<engine::Behaviour>();
    Reflect<MagazineBullet>("MagazineBullet")
        .Base<engine::Behaviour>()
        .Field("leftBullet", &MagazineBullet::leftBullet)
        .Field("rightBullet", &MagazineBullet::rightBullet)
        .Field("leftPowerfulBullet", &MagazineBullet::leftPowerfulBullet)
        .Field("rightPowerfulBullet", &MagazineBullet::rightPowerfulBullet)
        .Field("distance", &MagazineBullet::distance)
        .Field("maxBulletModel", &MagazineBullet::maxBulletModel)
        .Method("PlayUpSound", &MagazineBullet::PlayUpSound)
        .Method("PlayDownSound", &MagazineBullet::PlayDownSound);
    // This aim aid and the two after it each name Behaviour as their base, not one another, so
    // their fields are listed separately.
    Reflect<WeaponAimAssist>("WeaponAimAssist")
        .Base<engine::Behaviour>()
        .Field("followSpeed", &WeaponAimAssist::followSpeed);
    Reflect<WeaponAutoAim>("WeaponAutoAim")
        .Base<engine::Behaviour>()
        .Field("magneticRange", &WeaponAutoAim::magneticRange)
        .Field("approachSpeed", &WeaponAutoAim::approachSpeed);
    Reflect<BattleCloseAutoAim>("BattleCloseAutoAim").Base<engine::Behaviour>();
    // These strings keep the members' own spelling, capitals included, unlike the lower-case first
    // letters of the weapon fields.
    Reflect<FrontSight>("FrontSight")
        .Base<engine::Behaviour>()
        .Field("ParentObject", &FrontSight::ParentObject)
        .Field("FSObject", &FrontSight::FSObject)
        .Field("FSPoint", &FrontSight::FSPoint)
        .Field("FSCrossList", &FrontSight::FSCrossList)
        .Field("FSLockList", &FrontSight::FSLockList)
        .Field("ReloadView", &FrontSight::ReloadView)
        .Field("FillItem", &FrontSight::FillItem);
    Reflect<BattleWordFly>("BattleWordFly")
        .Base<engine::Behaviour>()
        .Field("word", &BattleWordFly::word)
        .Field("outline", &BattleWordFly::outline)
        .Field("shadow", &BattleWordFly::shadow);
    Reflect<BattleGoldFly>("BattleGoldFly")
        .Base<engine::Behaviour>()
        .Field("IconImage", &BattleGoldFly::IconImage)
        .Field("num", &BattleGoldFly::num);
    Reflect<BattleSwitchScene>("BattleSwitchScene")
        .Base<engine::Behaviour>()
        .Field("switchTime", &BattleSwitchScene::switchTime)
        .Field("image", &BattleSwitchScene::image);
    // Only the settings held by each scene object are listed. The aim state is static, so it
    // belongs to the class and has no pointer to member that Field could take like the others; the
    // private working values are left out too.
    Reflect<WeaponCameraControl>("WeaponCameraControl")
        .Base<engine::Behaviour>()
        .Field("hitFlagFadeOut", &WeaponCameraControl::hitFlagFadeOut)
        .Field("cameraMoveDelay", &WeaponCameraControl::cameraMoveDelay)
        .Field("cameraMoveDelaySubLevel", &WeaponCameraControl::cameraMoveDelaySubLevel)
        .Field("cameraMoveDuration", &WeaponCameraControl::cameraMoveDuration)
        .Field("explodeSlowmoScale", &WeaponCameraControl::explodeSlowmoScale)
        .Field("explodeSlowmoTime", &WeaponCameraControl::explodeSlowmoTime)
        .Field("explodeSlowmoRestoreTime", &WeaponCameraControl::explodeSlowmoRestoreTime)
        .Field("explodeSlowmoPersistTime", &WeaponCameraControl::explodeSlowmoPersistTime)
        .Field("aimSensitivity", &WeaponCameraControl::aimSensitivity)
        .Field("aimSensitivityEditor", &WeaponCameraControl::aimSensitivityEditor);
}
