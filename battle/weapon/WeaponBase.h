#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "collection/viewer/ViewerGun.h"
#include "engine/anim/AnimatorClipInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/physics/RaycastHit.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class ParticleSystem;
class Template;
}  // namespace engine
namespace Configs {
struct WeaponData;
}
class MagazineBullet;

/// One pooled impact effect: its particle systems and root.
struct HitSparkEffect {
    std::vector<engine::Ref<engine::ParticleSystem>> particle;
    engine::Ref<engine::Transform> node;
};

/// Orders ray hits nearest first.
class HitResultSortCompare {
public:
    /// -1 when x is nearer, 1 when farther, 0 at equal distance.
    int Compare(const engine::RaycastHit& x, const engine::RaycastHit& y) const;
    /// Sorts the first count hits in place.
    void Sort(engine::RaycastHit* hits, int count) const;
};

/// The gun in the player's hand: fires by itself while the finger is down and the aim rests on a
/// target, spreads and kicks with each shot, reloads on an empty magazine, a camera move or a
/// style switch, turns its body towards the aim point and drives its magazine display. The same
/// object stands in the hall, where the player turns it, and in the gun viewer.
class WeaponBase : public engine::Behaviour, public ViewerGun {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update | engine::Hook::LateUpdate;
    static constexpr const char* CAMERA_NODE = "camera";
    static constexpr const char* BULLET_NODE = "bulletFX";
    static constexpr const char* MUZZLE_NODE = "muzzleFX";
    static constexpr const char* AIM_ROTATE_NODE = "Body";
    static constexpr int kHitBufferSize = 10;

    // Template settings.
    float shootPerMinute = 0.0f;
    float magazineReloadTime = 0.0f;
    int magazineCapacity = 0;
    float maxAccuracy = 0.0f;  ///< best (smallest) spread, degrees
    float minAccuracy = 0.0f;  ///< resting (largest) spread, degrees
    float accuracySpread = 0.0f;
    float accuracyRestore = 0.0f;
    float damagePoint = 10.0f;
    int maxHitMarkCount = 5;
    float maxFireSoundPitch = 1.1f;
    float minFireSoundPitch = 0.9f;
    float delayBulletFX = 0.0f;
    float shootDelay = 0.01f;
    glm::quat rotateLeftTop{1, 0, 0, 0};
    glm::quat rotateLeftBottom{1, 0, 0, 0};
    glm::quat rotateRightTop{1, 0, 0, 0};
    glm::quat rotateRightBottom{1, 0, 0, 0};
    std::shared_ptr<engine::Template> magazineTemplate;

    ~WeaponBase() override;

    // Virtual operations.
    /// Configures the gun from its row with the equipped attachments' bonuses.
    void SetConfig(const Configs::WeaponData& cfg) override;
    virtual bool IsAnimClipReady(const engine::AnimationClip& clip) const;
    virtual bool IsAnimClipIdle(const engine::AnimationClip& clip) const;
    virtual bool IsAnimClipReload(const engine::AnimationClip& clip) const;
    virtual void ShowHitSpark(const glm::vec3& position, const glm::vec3& normal);
    /// Casts this shot's rays.
    virtual void TraceFire();

    /// PrepareGunEffect with the equipped muzzle effect.
    static void ChangeGunEffect(engine::GameObject* weaponObj, int32_t weaponType);
    /// Swaps the muzzle effect under "Body/muzzleFX" of weaponObj for the effect row's variant of
    /// the weapon type (an unknown effect id takes row 200001).
    static void PrepareGunEffect(engine::GameObject* weaponObj, int32_t weaponType, uint32_t effectId);
    /// The muzzle-effect column (1..5) of a weapon type; types outside 1..7 take 1.
    static int MuzzleColumnOf(int32_t weaponType);
    /// One preview shot of the gun viewer.
    void UIShoot() override;
    // The gun viewer's copy: its body, its muzzle effects and its own turning.
    engine::Transform* ViewerBody() const override;
    void ShowEquippedGunEffect(int32_t weaponType) override;
    void ShowGunEffect(int32_t weaponType, uint32_t effectId) override;
    void StopSelfRotate() override;
    /// The hall turn: the body turns by -x degrees more.
    void RotateBody(float x) { mTempRotate -= x; }
    /// The gun's own audio source (the slow motion bends its pitch).
    engine::AudioSource* fireAudio() const;
    void RefreshEffect();
    void ReloadAmmo();
    void PlayReadySound();
    void PlayShellRecoilSound();

    // Event handlers.
    void OnGameStart();
    void OnGameFailed();
    void OnGameContinue();
    void ResetHitMarks();
    void DisableShoot();
    void EnableShoot();
    void OnReloadPowerfulBullet();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // State (tests and tools).
    int ammo() const { return mAmmo; }
    int shotsFired() const { return mShotsFired; }
    float accuracy() const { return mAccuracy; }
    float punchAngle() const { return mKickBackPunchAngle; }
    float shootInterval() const { return mShootInterval; }
    float nextShootableTime() const { return mNextShootableTime; }
    bool isReloadState() const { return mIsReloadState; }
    bool isShootEnabled() const { return mIsShootEnabled; }
    bool isGameStarted() const { return mIsGameStarted; }
    bool isGameFailed() const { return mIsGameFailed; }
    MagazineBullet* magazine() const;
    engine::Transform* aimRotateNode() const { return mAimRotateNode.Get(); }
    const std::string& defAnimIdle() const { return mDefAnimIdle; }
    const std::vector<engine::Ref<engine::ParticleSystem>>& muzzleFXList() const { return mMuzzleFXList; }
    const std::vector<engine::Ref<engine::ParticleSystem>>& bulletFX() const { return mBulletFX; }
    const std::vector<engine::Ref<engine::Transform>>& hitMarks() const { return mHitMarkNode; }
    /// Shots fired since creation (every Shoot, rays or not).
    int shotCount() const { return mShotCount; }
    /// Rays cast since creation.
    int rayCount() const { return mRayCount; }

    /// Depth-first node lookup below parent ("a/b" paths allowed), nullptr when none.
    static engine::Transform* FindChildNode(engine::Transform* parent, const std::string& name);
    /// Every particle system at and below the named node; empty when there is no such node.
    static std::vector<engine::Ref<engine::ParticleSystem>> FindParticleSystem(engine::Transform* parent,
                                                                               const std::string& name);

protected:
    /// One ray from origin along dir; failTargets (multi-ray shots) lets a fail target take one
    /// hit per shot.
    void TraceOneRay(const glm::vec3& origin, const glm::vec3& dir,
                     std::vector<engine::Ref<engine::GameObject>>* failTargets);
    /// A spread direction around the aim direction.
    glm::vec3 GetAcuracyDirection();
    /// The main camera's position (the weapon's own position when there is no camera).
    glm::vec3 RayOrigin() const;

    std::vector<HitSparkEffect> mHitSparkFX;
    int mNextHitSpark = 0;
    std::vector<engine::Ref<engine::Transform>> mHitMarkNode;
    int mNextHitMark = 0;
    HitResultSortCompare mHitSortComparer;
    std::array<engine::RaycastHit, kHitBufferSize> mHitResult{};
    int mHitTargetLayer = -1;
    int mRayCount = 0;
    /// Writes a debug line per handled hit (the rifle does).
    bool mLogHits = false;

private:
    bool IsTriggerDown();
    bool IsWeaponGetReady();
    bool IsWeaponPlayIdle();
    void Shoot();
    void KickBack();
    void SetPunchViewAngle(float a);
    void DecayPunchAngle();
    void EnsureHitMark();
    void PlayBulletEffects();
    void PlayMuzzleEffects();
    void ApplyConfig();
    void UpdateBodyPose();
    static void PlayParticles(const std::vector<engine::Ref<engine::ParticleSystem>>& list);
    engine::Routine DelayedReloadAmmo(float seconds);
    engine::Routine DelayedBulletFX(float seconds);
    engine::Routine HideMarksAtFrameEnd();
    engine::Routine PowerfulBulletRoutine();
    engine::Routine PreviewShot(float wait);

    std::vector<engine::Ref<engine::ParticleSystem>> mBulletFX;
    std::vector<engine::Ref<engine::ParticleSystem>> mMuzzleFXList;
    engine::Ref<engine::Transform> mAimRotateNode;
    glm::quat mAimRotateOriginal{1, 0, 0, 0};
    engine::Ref<engine::Animator> mAnimator;
    std::vector<engine::AnimatorClipInfo> mAnimatorClips;
    engine::Ref<engine::AudioSource> mAudioSource;
    engine::Ref<MagazineBullet> mMagzine;
    std::shared_ptr<engine::AudioClip> mReadySound;
    std::shared_ptr<engine::AudioClip> mShellRecoilSound;
    std::string mDefAnimIdle;
    std::string mDefAnimFire;
    std::string mDefAnimDown;
    bool mIsFireState = false;
    bool mIsGameFailed = false;
    bool mIsGameStarted = false;
    bool mIsReloadState = false;
    bool mIsPlayedIdle = false;
    bool mIsShootEnabled = false;
    int mAmmo = 0;
    int mShotsFired = 0;
    float mKickBackUpBase = 0.0f;
    float mKickBackUpModifier = 0.0f;
    float mKickBackUpMax = 0.0f;
    float mKickBackDecaySpeed = 0.0f;
    float mKickBackDecayTime = -1.0f;
    float mKickBackPunchAngle = 0.0f;
    bool mIsDelayFire = false;
    float mShotsFiredDecreaseTime = 0.0f;
    float mShootInterval = 0.0f;
    float mNextShootableTime = 0.0f;
    float mLastTriggerDownTime = -1.0f;
    float mAccuracy = 0.0f;
    bool mIsUI = false;
    glm::vec3 mBodyPos{0.0f};
    float mTempRotate = 0.0f;
    int mShotCount = 0;
};
