/*
 * Runs one gun, from its settings to the shot and its after-effects. Awake builds the effects and
 * the magazine, SetConfig turns the gun row and the mounted parts into working figures, and Update
 * then chooses each frame between reloading and firing. A shot goes from IsTriggerDown and
 * IsWeaponGetReady to Shoot, which traces a ray, reports hits and adds recoil; LateUpdate poses
 * the body and lets the recoil fade. Aim direction, finger state and spread pass through
 * WeaponCameraControl. Awake has to come before SetConfig, because the capacity is handed to the
 * magazine made there.
 */
#include "battle/weapon/WeaponBase.h"

// Sections: creation and configuration; the fire state machine; shots and rays; hit effects;
// recoil; body pose; powerful bullets; muzzle effects and the preview shot.

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/targets/FailGameTarget.h"
#include "battle/modes/GameModeBase.h"
#include "battle/targets/HitTarget.h"
#include "battle/weapon/MagazineBullet.h"
#include "battle/targets/ObstacleTarget.h"
#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponCameraControl.h"
#include "battle/weapon/WeaponSelfRotate.h"
#include "battle/weapon/WeaponSound.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/config/MuzzleFXData.h"
#include "data/config/WeaponData.h"
#include "data/player/CfgMuzzleFXProxy.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/LayerMask.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/ParticleSystemRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/services/Log.h"
#include "framework/pools/ResourceManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UIWindow.h"

namespace {

// Shared by the trigger ray and the shot, so the trigger cannot accept a target farther away than
// a shot reaches.
constexpr float kRayLength = 100.0f;

float Now()
{
    return engine::Time::time();
}

float Clamp01(float f)
{
    return std::clamp(f, 0.0f, 1.0f);
}

/// Component-wise quaternion blend, fraction clamped, normalised.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t)
{
    t = Clamp01(t);
    glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Opposite quaternions cancel out half-way (q and -q at 0.5 give zero), and a zero length
    // cannot be divided by, so the identity stands in.
    return len > 0.0f ? glm::quat(q.w / len, q.x / len, q.y / len, q.z / len) : glm::quat(1, 0, 0, 0);
}

/// Spread clamp: below the lower bound gives it; otherwise above the upper gives the upper.
float ClampAccuracy(float v, float lower, float upper)
{
    if (v < lower) return lower;
    if (v > upper) return upper;
    return v;
}

std::shared_ptr<engine::Template> LoadTemplate(const std::string& path)
{
    return engine::Resources::Load<engine::Template>(path);
}

}  // namespace

// ---- sorting ----

int HitResultSortCompare::Compare(const engine::RaycastHit& x, const engine::RaycastHit& y) const
{
    if (x.distance < y.distance) return -1;
    if (x.distance > y.distance) return 1;
    return 0;
}

void HitResultSortCompare::Sort(engine::RaycastHit* hits, int count) const
{
    // Insertion sort: at most 10 hits, in place, no allocation.
    for (int i = 1; i < count; ++i) {
        engine::RaycastHit h = hits[i];
        int j = i - 1;
        // The strict comparison keeps hits at equal distance in the order they came. Distances 7,
        // 3, 5 become 3, 7, 5 and then 3, 5, 7; a count of 0 or 1 leaves the array alone.
        while (j >= 0 && Compare(hits[j], h) > 0) {
            hits[j + 1] = hits[j];
            --j;
        }
        hits[j + 1] = h;
    }
}

// ---- creation and configuration ----

WeaponBase::~WeaponBase() = default;

// Looks at the direct children first and then searches each child's whole subtree in turn, so a
// deep match under the first child wins over a shallower one under the second. A name with a slash
// is tried as a path from each node on the way down. Returns nullptr for a null parent or no
// match.
engine::Transform* WeaponBase::FindChildNode(engine::Transform* parent, const std::string& name)
{
    if (!parent) return nullptr;
    if (name.find('/') != std::string::npos) {
        if (engine::Transform* t = parent->Find(name)) return t;
    } else {
        for (engine::Transform* c : parent->children()) {
            if (c->gameObject()->name() == name) return c;
        }
    }
    for (engine::Transform* c : parent->children()) {
        if (engine::Transform* t = FindChildNode(c, name)) return t;
    }
    return nullptr;
}

std::vector<engine::Ref<engine::ParticleSystem>> WeaponBase::FindParticleSystem(engine::Transform* parent,
                                                                                const std::string& name)
{
    std::vector<engine::Ref<engine::ParticleSystem>> out;
    engine::Transform* node = FindChildNode(parent, name);
    if (!node) return out;
    for (engine::ParticleSystem* ps : node->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        out.emplace_back(ps);
    }
    return out;
}

void WeaponBase::Awake()
{
    // Each pair registered here has its counterpart in OnDestroy; a new event has to be added in
    // both places, or the handler stays registered after the gun is gone.
    auto& ev = EventManger::Instance();
    ev.Register(GameEvent::GAME_START, EventFunc(this, &WeaponBase::OnGameStart));
    ev.Register(GameEvent::GAME_FAILED, EventFunc(this, &WeaponBase::OnGameFailed));
    ev.Register(GameEvent::GAME_CONTINUE, EventFunc(this, &WeaponBase::OnGameContinue));
    ev.Register(GameEvent::TARGET_DESTROY, EventFunc(this, &WeaponBase::ResetHitMarks));
    ev.Register(GameEvent::TARGET_GROUP_DESTROY, EventFunc(this, &WeaponBase::ResetHitMarks));
    ev.Register(GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &WeaponBase::DisableShoot));
    ev.Register(GameEvent::LEVEL_FINISH, EventFunc(this, &WeaponBase::DisableShoot));
    ev.Register(GameEvent::SUB_LEVEL_BEGIN, EventFunc(this, &WeaponBase::EnableShoot));
    ev.Register(GameEvent::EVENT_RELOAD_POWERFUL_BULLET, EventFunc(this, &WeaponBase::OnReloadPowerfulBullet));

    mBulletFX = FindParticleSystem(transform(), BULLET_NODE);
    mAimRotateNode = FindChildNode(transform(), AIM_ROTATE_NODE);
    RefreshEffect();
    // Kept off until PlayParticles switches them on with the first shot.
    for (auto& ps : mBulletFX) {
        if (ps) ps->gameObject()->SetActive(false);
    }
    mAnimator = GetComponentInChildren<engine::Animator>(true);
    mAnimatorClips.reserve(10);
    mHitTargetLayer = engine::LayerMask::NameToLayer("HitTarget");

    if (auto spark = LoadTemplate("effects/effect_hit_01")) {
        // Five copies are shared by all hits in turn, so a shot creates no new sparks. If the
        // template fails to load, the list stays empty and ShowHitSpark does nothing.
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* copy = engine::Instantiate(*spark);
            if (!copy) continue;
            HitSparkEffect fx;
            fx.node = copy->transform();
            for (engine::ParticleSystem* ps : copy->GetComponentsInChildren<engine::ParticleSystem>(true)) {
                fx.particle.emplace_back(ps);
                ps->gameObject()->SetActive(false);
            }
            mHitSparkFX.push_back(std::move(fx));
        }
    }
    EnsureHitMark();
    mAudioSource = GetComponent<engine::AudioSource>();

    if (magazineTemplate) {
        if (engine::GameObject* copy = engine::Instantiate(*magazineTemplate, transform(), false)) {
            // Hidden until OnGameStart shows it. A gun without a magazine template leaves mMagzine
            // empty, hence the null checks wherever it is used.
            copy->SetActive(false);
            mMagzine = copy->GetComponent<MagazineBullet>();
        }
    }
}

MagazineBullet* WeaponBase::magazine() const
{
    return mMagzine.Get();
}

engine::AudioSource* WeaponBase::fireAudio() const
{
    return mAudioSource.Get();
}

void WeaponBase::SetConfig(const Configs::WeaponData& cfg)
{
    // The additions are fractions summed over the mounted parts. Those for spread and reload time
    // are taken off, the others are added on: a 2 s reload with 0.25 becomes 1.5 s.
    const Configs::MountingsData total = LogicUtil::GetCurrentMountingsTotalAddition();
    mReadySound = WeaponSound::LoadClip(cfg.readySound);
    mShellRecoilSound = WeaponSound::LoadClip(cfg.shellRecoilSound);
    if (MagazineBullet* m = mMagzine.Get()) m->SetConfig(cfg);
    maxAccuracy = cfg.maxAccuracy;
    minAccuracy = cfg.minAccuracy;
    accuracySpread = cfg.diffusion * (1.0f - total.diffusion);
    accuracyRestore = cfg.recovery;
    magazineReloadTime = cfg.replacementTime * (1.0f - total.replacementTime);
    // Rounded down to whole cartridges: 25 with an addition of 0.25 is 31.25 and gives 31.
    magazineCapacity = static_cast<int>(std::floor(cfg.capacity * (1.0f + total.capacity)));
    shootPerMinute = cfg.firingRate * (1.0f + total.firingRate);
    damagePoint = cfg.damage * (1.0f + total.damage);
    // These names are compared with the playing clip to decide whether the gun may fire, so the
    // clips must be named after the row's animation prefix.
    mDefAnimIdle = cfg.animation + "_idle";
    mDefAnimFire = cfg.animation + "_fire";
    mDefAnimDown = cfg.animation + "_down";
    mKickBackUpBase = cfg.B_UpBase;
    mKickBackUpModifier = cfg.B_UpModifier;
    mKickBackUpMax = cfg.B_UpMax;
    // Despite the name this is a time: DecayPunchAngle divides the seconds since the last shot by
    // it.
    mKickBackDecaySpeed = cfg.B_DecaySeconds;
    // Comes last because it derives the ammo, the fire interval and the starting spread from the
    // fields set above.
    ApplyConfig();
}

// Resets the gun to a full magazine and works out its rhythm: 600 shots per minute are 10 per
// second, so the interval is 0.1 s.
void WeaponBase::ApplyConfig()
{
    mAmmo = magazineCapacity;
    // 0 shots per minute gives an infinite interval: the gun never fires.
    mShootInterval = 1.0f / (shootPerMinute / 60.0f);
    mAccuracy = minAccuracy;
    // The first shot also has to wait one interval.
    mNextShootableTime = Now() + mShootInterval;
    if (MagazineBullet* m = mMagzine.Get()) m->SetCapacity(magazineCapacity);
}

// The fire clip counts as ready too, so the next shot need not wait for the gun to return to idle.
bool WeaponBase::IsAnimClipReady(const engine::AnimationClip& clip) const
{
    const std::string n = clip.name();
    return n == mDefAnimIdle || n == mDefAnimFire;
}

bool WeaponBase::IsAnimClipIdle(const engine::AnimationClip& clip) const
{
    return clip.name() == mDefAnimIdle;
}

bool WeaponBase::IsAnimClipReload(const engine::AnimationClip& clip) const
{
    return clip.name() == mDefAnimDown;
}

void WeaponBase::Start()
{
    engine::Transform* cameraNode = transform()->Find(CAMERA_NODE);
    // Without a camera node neither the viewer setup nor the camera hand-over below takes place.
    if (!cameraNode) return;
    const std::string& name = gameObject()->name();
    UIWindow* viewer = PanelManager::FindByName("SelectGunWin");
    const bool viewerOpen = viewer && viewer->IsActive();
    const size_t ui = name.find("_UI");
    // Both conditions are needed: the gun viewer is open, and the object's name has "_UI" after at
    // least one other character.
    if (viewerOpen && ui != std::string::npos && ui > 0) {
        mIsUI = true;
        if (engine::Animator* a = mAnimator.Get()) a->SetBool("uiStart", true);
        // Taken by position, so the order of the children in the gun template matters here.
        engine::Transform* c1 = transform()->GetChild(1);
        engine::Transform* c2 = transform()->GetChild(2);
        if (c1 && c2) {
            // The viewer copy is shown 10000 units up; UpdateBodyPose puts the body back at this
            // position every frame. Of p only x and z are used: with c2 at x 0 and c1 at x 1 the
            // camera stands at x 0.66.
            mBodyPos = c2->localPosition() + glm::vec3(0.0f, 10000.0f, 0.0f);
            const glm::vec3 p = (mBodyPos + c1->localPosition()) * 3.3f / 5.0f;
            if (engine::Transform* cam = ViewerCamera ? ViewerCamera() : nullptr) {
                cam->SetPosition(glm::vec3(p.x, c2->localPosition().y + 10000.0f, p.z));
                cam->SetRotation(cameraNode->rotation());
            }
        }
        gameObject()->AddComponent<WeaponSelfRotate>();
    }
    // The gun viewer's copy never takes the main camera away from the battle gun.
    engine::Camera* main = mIsUI ? nullptr : engine::Camera::main();
    if (main) {
        // With a zero local pose the camera sits exactly on the gun's camera node and moves with
        // it. RayOrigin reads the camera position, so the shots start there as well.
        main->transform()->SetParent(cameraNode, false);
        main->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }
}

void WeaponBase::OnDestroy()
{
    auto& ev = EventManger::Instance();
    ev.Unregister(GameEvent::GAME_START, EventFunc(this, &WeaponBase::OnGameStart));
    ev.Unregister(GameEvent::GAME_FAILED, EventFunc(this, &WeaponBase::OnGameFailed));
    ev.Unregister(GameEvent::GAME_CONTINUE, EventFunc(this, &WeaponBase::OnGameContinue));
    ev.Unregister(GameEvent::TARGET_DESTROY, EventFunc(this, &WeaponBase::ResetHitMarks));
    ev.Unregister(GameEvent::TARGET_GROUP_DESTROY, EventFunc(this, &WeaponBase::ResetHitMarks));
    ev.Unregister(GameEvent::SUB_LEVEL_FINISH, EventFunc(this, &WeaponBase::DisableShoot));
    ev.Unregister(GameEvent::LEVEL_FINISH, EventFunc(this, &WeaponBase::DisableShoot));
    ev.Unregister(GameEvent::SUB_LEVEL_BEGIN, EventFunc(this, &WeaponBase::EnableShoot));
    ev.Unregister(GameEvent::EVENT_RELOAD_POWERFUL_BULLET, EventFunc(this, &WeaponBase::OnReloadPowerfulBullet));
    // Sparks live at the scene root and marks on struck objects: they are not our children.
    for (auto& fx : mHitSparkFX) {
        if (fx.node) engine::Object::Destroy(fx.node->gameObject());
    }
    for (auto& m : mHitMarkNode) {
        if (m) engine::Object::Destroy(m->gameObject());
    }
}

// ---- events ----

void WeaponBase::OnGameStart()
{
    // Until this is set, UpdateBodyPose neither aims the body nor fades the recoil.
    mIsGameStarted = true;
    if (MagazineBullet* m = mMagzine.Get()) m->gameObject()->SetActive(true);
    if (engine::Animator* a = mAnimator.Get()) a->SetBool("gameStarted", true);
}

// A failed game and a disabled gun are separate flags, and IsWeaponGetReady needs both to be
// clear. Continuing lifts only this one; shooting that a finished level disabled comes back with
// SUB_LEVEL_BEGIN.
void WeaponBase::OnGameFailed()
{
    mIsGameFailed = true;
}

void WeaponBase::OnGameContinue()
{
    mIsGameFailed = false;
}

void WeaponBase::DisableShoot()
{
    mIsShootEnabled = false;
}

void WeaponBase::EnableShoot()
{
    mIsShootEnabled = true;
}

// ---- the fire state machine ----

void WeaponBase::Update()
{
    if (mIsUI) return;
    // Cleared each frame and set again only by the ray in IsTriggerDown, so it stays false during
    // a reload, when that method is not called.
    WeaponCameraControl::SetTriggerDown(false);
    SceneControl* director = SceneControl::instance();
    // An empty magazine, a moving camera or a scene switch each put the gun into the reload state,
    // even with cartridges left.
    const bool reload = mAmmo < 1 || WeaponCameraControl::IsMoving() || (director && director->IsSwitchScene());
    bool bringUp = false;
    bool ready = false;
    if (reload) {
        // Runs once on entering the state; otherwise each frame of the reload would start another
        // routine and send the event again.
        if (!mIsReloadState) {
            mIsReloadState = true;
            if (MagazineBullet* m = mMagzine.Get()) m->StartReload();
            mNextShootableTime = Now() + mShootInterval;
            WeaponCameraControl* cam = WeaponCameraControl::instance();
            // While the camera moves, the reload lasts as long as the move, and the same time goes
            // to listeners and to the routine that refills the ammo.
            const float t = (WeaponCameraControl::IsMoving() && cam) ? cam->cameraMoveDuration : magazineReloadTime;
            EventManger::Instance().Trigger(GameEvent::WEAPON_RELOAD, {engine::Value(t)});
            StartRoutine(DelayedReloadAmmo(t));
        }
    } else {
        bringUp = WeaponCameraControl::IsMouseDown() && !mIsGameFailed;
        // Called on its own rather than inside the condition below, because it also keeps the
        // target timer and the trigger flag up to date while the gun is not ready.
        const bool trigger = IsTriggerDown();
        ready = trigger && Now() >= mNextShootableTime && IsWeaponGetReady();
        // A shot falls on the change from not ready to ready. Shoot moves mNextShootableTime
        // ahead, so with an interval longer than a frame ready drops again and the next rise gives
        // the next shot.
        if (ready != mIsFireState) {
            mIsFireState = ready;
            if (ready) Shoot();
        }
        // First frame after the reload conditions have cleared. Only the shown cartridges and the
        // listeners are updated here; the count itself was refilled by DelayedReloadAmmo.
        if (mIsReloadState) {
            mIsReloadState = false;
            if (MagazineBullet* m = mMagzine.Get()) m->ReloadAmmo();
            EventManger::Instance().Trigger(GameEvent::WEAPON_RELOAD_FINISH, {});
        }
    }
    if (!ready) {
        if (WeaponCameraControl::IsMouseDown()) {
            // The names run against the values: mAccuracy is a spread angle, maxAccuracy its
            // narrowest and minAccuracy its widest value. Holding the finger down narrows it: from
            // 3, with a restore of 4 per second, 0.25 s gives 2. Letting go returns it to the
            // widest at once.
            mAccuracy = ClampAccuracy(mAccuracy - accuracyRestore * engine::Time::deltaTime(), maxAccuracy, minAccuracy);
        } else {
            mAccuracy = minAccuracy;
        }
    }
    WeaponCameraControl::SetAccuracy(minAccuracy, maxAccuracy, mAccuracy);
    if (engine::Animator* a = mAnimator.Get()) {
        // The animator gets the final decision to fire, not the bare state of the finger.
        a->SetBool("triggerDown", ready);
        a->SetBool("reload", reload);
        a->SetBool("bringUp", bringUp);
    }
}

engine::Routine WeaponBase::DelayedReloadAmmo(float seconds)
{
    co_await engine::Seconds{seconds};
    ReloadAmmo();
}

// Sets the count to the capacity whatever was left. The capacity is read at this moment, so a rise
// during the wait already counts.
void WeaponBase::ReloadAmmo()
{
    mAmmo = magazineCapacity;
}

// The gun fires by itself once the aim has rested on a target: the finger must be down, the mode
// must allow fire, and the ray must have kept hitting for longer than shootDelay.
bool WeaponBase::IsTriggerDown()
{
    GameModeBase* mode = GameModeBase::instance();
    if (!WeaponCameraControl::IsMouseDown() || !mode || !mode->IsAllowFire()) {
        return false;
    }
    // Only the target layer is tested, so something on another layer in front does not hold back
    // the trigger, although it may stop the shot.
    const uint32_t mask = mHitTargetLayer >= 0 ? (1u << mHitTargetLayer) : 0u;
    const int n =
        engine::Physics::RaycastNonAlloc(RayOrigin(), WeaponCameraControl::getAimDir(), mHitResult, kRayLength, mask);
    WeaponCameraControl::SetTriggerDown(n > 0);
    if (n == 0 || WeaponCameraControl::IsMoving()) {
        // A negative time means no target under the aim, so the delay starts afresh at the next
        // one.
        mLastTriggerDownTime = -1.0f;
        return false;
    }
    // The first frame on a target only starts the clock. With shootDelay 0.2 and a start at 5.0,
    // the result turns true once the time has passed 5.2.
    if (mLastTriggerDownTime < 0.0f) {
        mLastTriggerDownTime = Now();
        return false;
    }
    return Now() - mLastTriggerDownTime > shootDelay;
}

bool WeaponBase::IsWeaponGetReady()
{
    engine::Animator* a = mAnimator.Get();
    if (!a || mIsGameFailed || !mIsShootEnabled) return false;
    a->GetCurrentAnimatorClipInfo(0, mAnimatorClips);
    for (const auto& info : mAnimatorClips) {
        // The first clip with more than 0.9 of the weight decides. In the middle of a blend no
        // clip has that much, and the gun is not ready.
        if (info.weight > 0.9f) return info.clip && IsAnimClipReady(*info.clip);
    }
    return false;
}

bool WeaponBase::IsWeaponPlayIdle()
{
    engine::Animator* a = mAnimator.Get();
    if (!a) return false;
    a->GetCurrentAnimatorClipInfo(0, mAnimatorClips);
    for (const auto& info : mAnimatorClips) {
        // Stricter than the firing test, because UpdateBodyPose takes its base rotation at this
        // moment and a remaining blend would be kept in it.
        if (info.weight > 0.99f) return info.clip && IsAnimClipIdle(*info.clip);
    }
    return false;
}

// ---- shots and rays ----

void WeaponBase::Shoot()
{
    if (MagazineBullet* m = mMagzine.Get()) m->ConsumeAmmo();
    // Read and cleared by DecayPunchAngle, which then postpones the drop of mShotsFired.
    mIsDelayFire = true;
    mAmmo -= 1;
    // This counter drives the recoil and falls again between shots, while mShotCount is only ever
    // raised here.
    mShotsFired += 1;
    ++mShotCount;
    mNextShootableTime = Now() + mShootInterval;
    if (engine::AudioSource* src = mAudioSource.Get(); src && WeaponSound::CanPlaySoundEffect()) {
        src->SetPitch(engine::RandomSource::Game().Range(minFireSoundPitch, maxFireSoundPitch));
        src->Play();
    }
    if (delayBulletFX > 0.0f) {
        StartRoutine(DelayedBulletFX(delayBulletFX));
    } else {
        PlayBulletEffects();
    }
    PlayMuzzleEffects();
    // Traced before the spread widens, so a shot flies with the spread it was aimed with and its
    // own widening affects the next one. KickBack relies on mShotsFired having been raised above.
    TraceFire();
    mAccuracy = ClampAccuracy(mAccuracy + accuracySpread, maxAccuracy, minAccuracy);
    KickBack();
}

engine::Routine WeaponBase::DelayedBulletFX(float seconds)
{
    co_await engine::Seconds{seconds};
    PlayBulletEffects();
}

void WeaponBase::PlayParticles(const std::vector<engine::Ref<engine::ParticleSystem>>& list)
{
    for (const auto& r : list) {
        engine::ParticleSystem* ps = r.Get();
        if (!ps) continue;
        // Effects are prepared inactive, so they have to be switched on before they can play.
        if (!ps->gameObject()->activeSelf()) ps->gameObject()->SetActive(true);
        ps->Play();
    }
}

void WeaponBase::PlayBulletEffects()
{
    PlayParticles(mBulletFX);
}

void WeaponBase::PlayMuzzleEffects()
{
    PlayParticles(mMuzzleFXList);
}

glm::vec3 WeaponBase::RayOrigin() const
{
    engine::Camera* main = engine::Camera::main();
    return main ? main->transform()->position() : transform()->position();
}

// Turns the aim direction by two random angles about two axes at right angles to it. With
// mAccuracy 2 each angle lies between -2 and 2 degrees, so the shots fill a square rather than a
// circle and reach about 2.8 degrees in its corners.
glm::vec3 WeaponBase::GetAcuracyDirection()
{
    const glm::vec3 d = WeaponCameraControl::getAimDir();
    glm::vec3 a1 = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), d);
    // Aiming straight up or down makes the cross product zero; any horizontal axis is then
    // perpendicular, and x is taken.
    a1 = glm::length(a1) > 0.0f ? glm::normalize(a1) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 a2 = glm::normalize(glm::cross(a1, d));
    engine::RandomSource& rnd = engine::RandomSource::Game();
    const float r1 = rnd.Range(-mAccuracy, mAccuracy);
    const float r2 = rnd.Range(-mAccuracy, mAccuracy);
    const glm::quat q = glm::angleAxis(glm::radians(r2), a2) * glm::angleAxis(glm::radians(r1), a1);
    return q * d;
}

void WeaponBase::TraceFire()
{
    TraceOneRay(RayOrigin(), GetAcuracyDirection(), nullptr);
}

// Follows one ray through its hits from near to far, reporting each and stopping at the first
// thing that blocks it. A caller that fires several rays per shot can pass failTargets to carry
// the fail targets already hit from one ray to the next; TraceFire passes nullptr, which switches
// that check off.
void WeaponBase::TraceOneRay(const glm::vec3& origin, const glm::vec3& dir,
                             std::vector<engine::Ref<engine::GameObject>>* failTargets)
{
    ++mRayCount;
    const int n = engine::Physics::RaycastNonAlloc(origin, dir, mHitResult, kRayLength, engine::Physics::kAllLayers);
    // The walk below stops at the first blocking hit, so it depends on the nearest coming first.
    mHitSortComparer.Sort(mHitResult.data(), n);
    for (int i = 0; i < n; ++i) {
        // Copied out of the shared buffer, so the record stays whole even if a handler of the
        // message below casts another ray with this gun.
        const engine::RaycastHit hit = mHitResult[static_cast<size_t>(i)];
        engine::GameObject* struck = hit.gameObject();
        if (!struck) continue;
        FailGameTarget* fail = struck->GetComponentInParent<FailGameTarget>();
        if (failTargets && fail) {
            engine::GameObject* failObj = fail->gameObject();
            const bool seen = std::any_of(failTargets->begin(), failTargets->end(),
                                          [&](const engine::Ref<engine::GameObject>& r) { return r.Get() == failObj; });
            if (seen) continue;  // one hit per shot on a fail target, whatever the rays
            failTargets->emplace_back(failObj);
        }
        if (mLogHits) {
            Log::Debug("hit.point  === (" + std::to_string(hit.point.x) + ", " + std::to_string(hit.point.y) + ", " +
                       std::to_string(hit.point.z) + ")");
        }
        struck->SendMessageUpwards("OnHit", {engine::Value(damagePoint), engine::Value(hit.point)});
        // The message may have destroyed or moved things: resolve again.
        struck = hit.gameObject();
        if (hit.layer == mHitTargetLayer) WeaponCameraControl::ShowHitFlag();
        ShowHitSpark(hit.point, hit.normal);
        if (!mHitMarkNode.empty()) {
            engine::Transform* mark = mHitMarkNode[static_cast<size_t>(mNextHitMark)].Get();
            // Moves on even when the mark turns out to be gone, so one lost mark does not hold up
            // the others.
            mNextHitMark = (mNextHitMark + 1) % static_cast<int>(mHitMarkNode.size());
            if (mark && struck) {
                mark->gameObject()->SetActive(true);
                mark->SetParent(struck->transform(), true);
                // Lifted 0.1 off the surface along its normal, to keep the mark from sinking into
                // it.
                mark->SetPositionAndRotation(hit.point + hit.normal * 0.1f, engine::Transform::LookRotation(hit.normal));
                mark->SetLocalScale(glm::vec3(1.0f));
            }
        }
        // The struck object vanished while handling the hit, so there is nothing left to ask and
        // the ray ends.
        if (!struck) break;
        // Living obstacles, living targets and fail targets stop the ray; dead ones and anything
        // else let it through. With a dead target at 4, a living one at 7 and another at 9, the
        // first two get the hit. The question comes after the message, so a target that this hit
        // turned dead no longer blocks.
        if (ObstacleTarget* o = struck->GetComponentInParent<ObstacleTarget>(); o && !o->dead()) break;
        if (HitTarget* t = struck->GetComponentInParent<HitTarget>(); t && !t->dead()) break;
        if (struck->GetComponentInParent<FailGameTarget>()) break;
    }
}

// ---- hit effects ----

void WeaponBase::ShowHitSpark(const glm::vec3& position, const glm::vec3& normal)
{
    if (mHitSparkFX.empty()) return;
    HitSparkEffect& fx = mHitSparkFX[static_cast<size_t>(mNextHitSpark)];
    // Goes round the list: with five sparks the sixth hit takes the first one again, even if it is
    // still playing.
    mNextHitSpark = (mNextHitSpark + 1) % static_cast<int>(mHitSparkFX.size());
    if (engine::Transform* node = fx.node.Get()) {
        node->SetPositionAndRotation(position, engine::Transform::LookRotation(normal));
    }
    PlayParticles(fx.particle);
}

void WeaponBase::EnsureHitMark()
{
    // A mark hangs on the object it struck and can be destroyed along with it, so empty references
    // are dropped before the list is filled up to maxHitMarkCount.
    mHitMarkNode.erase(
        std::remove_if(mHitMarkNode.begin(), mHitMarkNode.end(), [](const engine::Ref<engine::Transform>& r) { return !r; }),
        mHitMarkNode.end());
    if (static_cast<int>(mHitMarkNode.size()) >= maxHitMarkCount) return;
    auto mark = LoadTemplate("effects/effect_hit_02");
    if (!mark) return;
    while (static_cast<int>(mHitMarkNode.size()) < maxHitMarkCount) {
        engine::GameObject* copy = engine::Instantiate(*mark);
        // Without this exit a copy that keeps failing would make the loop endless.
        if (!copy) break;
        copy->SetActive(false);
        mHitMarkNode.emplace_back(copy->transform());
    }
    // The list can end up shorter than before, and the index must stay inside it.
    if (mNextHitMark >= static_cast<int>(mHitMarkNode.size())) mNextHitMark = 0;
}

void WeaponBase::ResetHitMarks()
{
    EnsureHitMark();
    for (auto& m : mHitMarkNode) {
        // Off the target first, so a mark outlives the target it sat on.
        if (m) m->SetParent(nullptr, true);
    }
    // The routine is started only on an active gun; on an inactive one the marks are detached but
    // not hidden.
    if (gameObject()->activeInHierarchy()) {
        StartRoutine(HideMarksAtFrameEnd());
    }
}

engine::Routine WeaponBase::HideMarksAtFrameEnd()
{
    // Waiting for the end of the frame also catches a mark placed after the event, as when a hit
    // destroys its target and TraceOneRay then goes on to place the mark.
    co_await engine::EndOfFrame{};
    for (auto& m : mHitMarkNode) {
        if (m) m->gameObject()->SetActive(false);
    }
}

// ---- recoil ----

void WeaponBase::KickBack()
{
    float up = mKickBackUpBase;
    // The push grows with the length of the burst, except on the first shot. With base 1, modifier
    // 0.1 and maximum 3, and no fading in between, the angle goes to 1, then 1 + 1.2 = 2.2, then
    // 2.2 + 1.3 = 3.5, which is cut to 3.
    if (mShotsFired != 1) up += mKickBackUpModifier * static_cast<float>(mShotsFired);
    float v = mKickBackPunchAngle + up;
    if (v >= mKickBackUpMax) v = mKickBackUpMax;
    mKickBackDecayTime = Now();
    SetPunchViewAngle(v);
}

void WeaponBase::SetPunchViewAngle(float a)
{
    mKickBackPunchAngle = a;
    if (WeaponCameraControl* cam = WeaponCameraControl::instance()) cam->SetPunchViewAngle(a);
}

void WeaponBase::DecayPunchAngle()
{
    const float now = Now();
    if (mIsDelayFire) {
        mIsDelayFire = false;
        // Keeps a long burst from building up a count that would take long to run down.
        if (mShotsFired >= 16) mShotsFired = 15;
        mShotsFiredDecreaseTime = now + 0.1f;
    }
    if (mShotsFired >= 1 && mShotsFiredDecreaseTime < now) {
        // Once 0.1 s has passed since the last shot was noticed, the count falls by 5 about every
        // 0.1 s: 12, 7, 2, 0.
        mShotsFired = std::max(mShotsFired - 5, 0);
        mShotsFiredDecreaseTime = now + 0.1f;
    }
    if (mKickBackPunchAngle > 0.0f && mKickBackDecayTime > 0.0f && mKickBackDecaySpeed > 0.0f) {
        // The fraction counts from the last shot but is applied to the angle already reduced, so
        // the fall speeds up. With a decay time of 0.5 s, an angle of 2 becomes 1.6 at 0.1 s, and
        // a step at 0.2 s then takes it to 0.96. At the full time it reaches 0.
        const float f = Clamp01((now - mKickBackDecayTime) / mKickBackDecaySpeed);
        SetPunchViewAngle(mKickBackPunchAngle + (0.0f - mKickBackPunchAngle) * f);
    }
}

// ---- body pose ----

void WeaponBase::LateUpdate()
{
    // Coming after Update, this sees a shot in the same frame it was fired.
    UpdateBodyPose();
}

void WeaponBase::UpdateBodyPose()
{
    engine::Transform* body = mAimRotateNode.Get();
    if (mIsUI) {
        if (body) body->SetPosition(mBodyPos);
        return;
    }
    if (!mIsGameStarted || mIsGameFailed) {
        if (body) {
            const glm::vec3 e = body->localEulerAngles();
            body->SetLocalEulerAngles(glm::vec3(0.0f, e.y + mTempRotate, 0.0f));
        }
        return;
    }
    // The aimed pose waits until the idle clip has played once, and the recoil does not fade
    // before that either.
    if (!mIsPlayedIdle) {
        if (!IsWeaponPlayIdle()) return;
        mIsPlayedIdle = true;
        // Taken only once; later poses are built on it rather than on the previous frame, so the
        // rotation does not add up.
        if (body) mAimRotateOriginal = body->localRotation();
    }
    const glm::vec2 r = WeaponCameraControl::getAimRatio();
    // Blends between four corner poses, first along x for the bottom and top edges, then along y
    // between them. A ratio of (0.5, 1) gives the pose half-way between rotateLeftTop and
    // rotateRightTop.
    const glm::quat bottom = Lerp(rotateLeftBottom, rotateRightBottom, r.x);
    const glm::quat top = Lerp(rotateLeftTop, rotateRightTop, r.x);
    if (body) body->SetLocalRotation(mAimRotateOriginal * Lerp(bottom, top, r.y));
    DecayPunchAngle();
}

// ---- powerful bullets ----

void WeaponBase::OnReloadPowerfulBullet()
{
    if (gameObject()->activeInHierarchy()) StartRoutine(PowerfulBulletRoutine());
}

engine::Routine WeaponBase::PowerfulBulletRoutine()
{
    // Each event adds to the figures again: capacity 30 becomes 35 and damage 10 becomes 12. This
    // happens even if the material cannot be loaded.
    magazineCapacity += 5;
    damagePoint *= 1.2f;
    if (auto mat = ResourceManager::Instance()->LoadResource<engine::Material>("material/powerful_bullet")) {
        for (auto& ps : mBulletFX) {
            if (!ps) continue;
            if (auto* r = ps->GetComponent<engine::ParticleSystemRenderer>()) r->material = mat;
        }
    }
    co_await engine::EndOfFrame{};
    // The magazine is rebuilt from the capacity already raised above, so the new cartridges have
    // their slots.
    if (MagazineBullet* m = mMagzine.Get()) m->ReloadPowerful(magazineCapacity);
}

// ---- muzzle effects and the preview shot ----

int WeaponBase::MuzzleColumnOf(int32_t weaponType)
{
    switch (weaponType) {
    case 1:
    case 3: return 1;
    case 5:
    case 7: return 2;
    case 4: return 3;
    case 2: return 4;
    case 6: return 5;
    default: return 1;
    }
}

void WeaponBase::PrepareGunEffect(engine::GameObject* weaponObj, int32_t weaponType, uint32_t effectId)
{
    if (!weaponObj) return;
    const Configs::MuzzleFXData* row = CfgMuzzleFXProxy::GetFXDataFromID(std::to_string(effectId));
    if (!row) return;
    // Only reported: the effect is still built, from the first column.
    if (weaponType < 1 || weaponType > 7) Log::Error("fire effect error!!!");
    const std::string* paths[] = {&row->muzzleFX1, &row->muzzleFX2, &row->muzzleFX3, &row->muzzleFX4, &row->muzzleFX5};
    const std::string& path = *paths[MuzzleColumnOf(weaponType) - 1];
    engine::Transform* node = weaponObj->transform()->Find("Body/muzzleFX");
    if (!node) return;
    // Detached first, so the rebuild below no longer sees what is on its way out.
    const std::vector<engine::Transform*> old = node->children();
    // Walks a copy of the child list, because SetParent changes the node's own list during the
    // loop.
    for (engine::Transform* c : old) {
        c->SetParent(nullptr, true);
        engine::Object::Destroy(c->gameObject());
    }
    if (auto tpl = LoadTemplate(path)) {
        if (engine::GameObject* fx = engine::Instantiate(*tpl, node, false)) {
            fx->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            fx->transform()->SetLocalScale(glm::vec3(1.0f));
        }
    }
    // The gun still lists the old particle systems; this makes it find the new ones and switch
    // them off until a shot.
    if (WeaponBase* w = weaponObj->GetComponent<WeaponBase>()) w->RefreshEffect();
}

void WeaponBase::ChangeGunEffect(engine::GameObject* weaponObj, int32_t weaponType)
{
    // Used when there is no player data to name the equipped effect.
    uint32_t effect = 200001;
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        effect = GameDB::Instance().PlayerMixProxy->GetCurEquipEffect();
    }
    PrepareGunEffect(weaponObj, weaponType, effect);
}

void WeaponBase::RefreshEffect()
{
    mMuzzleFXList = FindParticleSystem(transform(), MUZZLE_NODE);
    // The particles are simulated in the space of the gun's first child, so those already emitted
    // move along with it.
    engine::Transform* space = transform()->GetChild(0);
    for (auto& r : mMuzzleFXList) {
        engine::ParticleSystem* ps = r.Get();
        if (!ps) continue;
        ps->main.simulationSpace = engine::ParticleSystem::SimulationSpace::Custom;
        ps->main.customSimulationSpace = space;
        ps->gameObject()->SetActive(false);
    }
}

// Only sound, animation and effects: the preview uses no ammo and casts no ray.
void WeaponBase::UIShoot()
{
    if (engine::AudioSource* src = mAudioSource.Get()) {
        src->SetPitch(engine::RandomSource::Game().Range(minFireSoundPitch, maxFireSoundPitch));
        src->Play();
    }
    engine::Animator* a = mAnimator.Get();
    // A gun already raised or still in a preview shot fires at once; otherwise it gets 0.3 s
    // first.
    const bool now = a && (a->GetBool("uiStart") || a->GetBool("uiShoot"));
    if (gameObject()->activeInHierarchy()) StartRoutine(PreviewShot(now ? 0.0f : 0.3f));
}

engine::Transform* WeaponBase::ViewerBody() const
{
    return aimRotateNode();
}

void WeaponBase::ShowEquippedGunEffect(int32_t weaponType)
{
    ChangeGunEffect(gameObject(), weaponType);
}

void WeaponBase::ShowGunEffect(int32_t weaponType, uint32_t effectId)
{
    PrepareGunEffect(gameObject(), weaponType, effectId);
}

void WeaponBase::StopSelfRotate()
{
    if (WeaponSelfRotate* self = GetComponent<WeaponSelfRotate>()) engine::Object::Destroy(self);
}

engine::Routine WeaponBase::PreviewShot(float wait)
{
    if (wait > 0.0f) co_await engine::Seconds{wait};
    // Fetched again after each wait, since the animator may be gone by then.
    if (engine::Animator* a = mAnimator.Get()) a->SetBool("uiShoot", true);
    if (delayBulletFX > 0.0f) {
        StartRoutine(DelayedBulletFX(delayBulletFX));
    } else {
        PlayBulletEffects();
    }
    PlayMuzzleEffects();
    // The flag stays on for 0.2 s. A further UIShoot in that time finds it set and skips the wait.
    co_await engine::Seconds{0.2f};
    if (engine::Animator* a = mAnimator.Get()) a->SetBool("uiShoot", false);
}

void WeaponBase::PlayReadySound()
{
    WeaponSound::PlayOnce(mAudioSource.Get(), mReadySound);
}

void WeaponBase::PlayShellRecoilSound()
{
    WeaponSound::PlayOnce(mAudioSource.Get(), mShellRecoilSound);
}
