#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace engine
namespace Configs {
struct WeaponData;
}

/// The visible magazine beside the gun: cartridge models in two columns that lose the top one per
/// shot, slide the rest up by half a slot and are refilled by a reload. It only follows the calls
/// the weapon makes; it never reads the gun's cartridge count.
class MagazineBullet : public engine::Behaviour {
public:
    // Template settings.
    engine::Ref<engine::GameObject> leftBullet;
    engine::Ref<engine::GameObject> rightBullet;
    engine::Ref<engine::GameObject> leftPowerfulBullet;
    engine::Ref<engine::GameObject> rightPowerfulBullet;
    /// Vertical spacing of two cartridges in one column (local units).
    float distance = 0.0f;
    /// Cartridge models made besides the two top models.
    int maxBulletModel = 20;

    /// Takes the magazine sounds of the gun row (blank paths give none).
    void SetConfig(const Configs::WeaponData& cfg);
    /// Builds the slots of a full magazine (expects no slots yet).
    void SetCapacity(int capacity);
    /// Empties the top slot and raises the rest by half a slot.
    void ConsumeAmmo();
    /// The reload clip starts (animator "reload" on).
    void StartReload();
    /// Every slot back to its full position with its cartridge.
    void ReloadAmmo();
    /// Switches to the powerful cartridges and rebuilds for capacity.
    void ReloadPowerful(int capacity);
    /// Animation events of the magazine clips.
    void PlayUpSound();
    void PlayDownSound();

    void Start() override;

    // What the display shows (tests and tools).
    int SlotCount() const { return static_cast<int>(mBullets.size()); }
    int BulletHead() const { return mBulletHead; }
    /// Current local position of slot i.
    glm::vec3 SlotPos(int i) const { return mBullets[static_cast<size_t>(i)].pos; }
    /// Full-magazine position of slot i.
    glm::vec3 OriginalPos(int i) const { return mOriginalPos[static_cast<size_t>(i)]; }
    /// The cartridge model shown in slot i, nullptr when the slot is empty.
    engine::Transform* SlotModel(int i) const { return mBullets[static_cast<size_t>(i)].model.Get(); }
    /// Slots showing a cartridge.
    int VisibleCount() const;
    bool isPowerful() const { return mIsPowerful; }

private:
    struct Bullet {
        glm::vec3 pos{0.0f};
        engine::Ref<engine::Transform> model;
    };
    void SetModelPos(Bullet& b, const glm::vec3& p);
    void FreeModel(Bullet& b);

    std::vector<Bullet> mBullets;
    std::vector<engine::Ref<engine::Transform>> mBulletsPool;
    std::vector<glm::vec3> mOriginalPos;
    int mBulletHead = 0;
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::AudioSource> mAudioSource;
    std::shared_ptr<engine::AudioClip> mUpSound;
    std::shared_ptr<engine::AudioClip> mDownSound;
    bool mIsPowerful = false;
};
