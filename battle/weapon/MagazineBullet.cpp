/*
 * Shows a magazine's cartridges by moving a fixed pool of models between slots. SetCapacity lays
 * out the slots and fills them from the pool, ConsumeAmmo frees the model of the top slot and
 * raises the others, and ReloadAmmo puts them back at the positions saved in mOriginalPos. A slot
 * takes a model through SetModelPos and returns it through FreeModel, so a slot can have a
 * position without having a model.
 */
#include "battle/weapon/MagazineBullet.h"

#include "battle/weapon/WeaponSound.h"
#include "data/config/WeaponData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Instantiate.h"

void MagazineBullet::SetConfig(const Configs::WeaponData& cfg)
{
    mUpSound = WeaponSound::LoadClip(cfg.magzineUpSound);
    mDownSound = WeaponSound::LoadClip(cfg.magzineDownSound);
}

void MagazineBullet::Start()
{
    mAnimator = GetComponent<engine::Animator>();
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
    }
    mAudioSource = source;
}

void MagazineBullet::SetCapacity(int capacity)
{
    engine::GameObject* left = mIsPowerful ? leftPowerfulBullet.Get() : leftBullet.Get();
    engine::GameObject* right = mIsPowerful ? rightPowerfulBullet.Get() : rightBullet.Get();
    engine::GameObject* offLeft = mIsPowerful ? leftBullet.Get() : leftPowerfulBullet.Get();
    engine::GameObject* offRight = mIsPowerful ? rightBullet.Get() : rightPowerfulBullet.Get();
    if (offLeft) offLeft->SetActive(false);
    if (offRight) offRight->SetActive(false);
    if (left) left->SetActive(true);
    if (right) right->SetActive(true);
    if (!left || !right) {
        return;  // a template without its top cartridges shows nothing
    }

    // The two top models join the pool themselves, so maxBulletModel 20 gives up to 22 models. A
    // pool that is not empty is kept as it is, which is why ReloadPowerful clears it first.
    if (mBulletsPool.empty()) {
        mBulletsPool.emplace_back(left->transform());
        mBulletsPool.emplace_back(right->transform());
        for (int i = 0; i < maxBulletModel; ++i) {
            engine::GameObject* copy = engine::Instantiate(*left, transform(), false);
            if (!copy) continue;
            copy->transform()->SetLocalEulerAngles(left->transform()->localEulerAngles());
            mBulletsPool.emplace_back(copy->transform());
        }
        for (auto& m : mBulletsPool) {
            if (m) m->gameObject()->SetActive(false);
        }
    }

    // Read before any slot is filled: the top models are pool entries too, and SetModelPos moves
    // them.
    const glm::vec3 leftPos = left->transform()->localPosition();
    const glm::vec3 rightPos = right->transform()->localPosition();
    mBullets.push_back(Bullet{leftPos, {}});
    mBullets.push_back(Bullet{rightPos, {}});
    // After the two top slots the columns alternate: with capacity 5, i runs from 0 to 2 and gives
    // left one spacing down, right one down, left two down.
    for (int i = 0; i <= capacity - 3; ++i) {
        const glm::vec3 top = (i % 2 == 0) ? leftPos : rightPos;
        mBullets.push_back(Bullet{top - glm::vec3(0.0f, distance * static_cast<float>(i / 2 + 1), 0.0f), {}});
    }
    for (Bullet& b : mBullets) {
        SetModelPos(b, b.pos);
        mOriginalPos.push_back(b.pos);
    }
}

void MagazineBullet::SetModelPos(Bullet& b, const glm::vec3& p)
{
    // Stored even when the pool is empty, so the slot is in the right place once a model comes
    // free.
    b.pos = p;
    if (!b.model) {
        while (!mBulletsPool.empty() && !b.model) {
            b.model = mBulletsPool.front();
            mBulletsPool.erase(mBulletsPool.begin());
        }
        if (!b.model) return;
        b.model->gameObject()->SetActive(true);
    }
    b.model->SetLocalPosition(p);
}

void MagazineBullet::FreeModel(Bullet& b)
{
    if (!b.model) {
        b.model.Reset();
        return;
    }
    mBulletsPool.push_back(b.model);
    b.model->gameObject()->SetActive(false);
    b.model.Reset();
}

void MagazineBullet::ConsumeAmmo()
{
    if (mBulletHead >= static_cast<int>(mBullets.size())) {
        return;
    }
    FreeModel(mBullets[static_cast<size_t>(mBulletHead)]);
    // With 30 slots and 22 models, the first shot's freed model goes to slot 22, the first one
    // waiting.
    for (size_t i = static_cast<size_t>(mBulletHead) + 1; i < mBullets.size(); ++i) {
        Bullet& b = mBullets[i];
        SetModelPos(b, b.pos + glm::vec3(0.0f, distance * 0.5f, 0.0f));
    }
    ++mBulletHead;
}

void MagazineBullet::StartReload()
{
    if (engine::Animator* a = mAnimator.Get()) a->SetBool("reload", true);
}

void MagazineBullet::ReloadAmmo()
{
    if (engine::Animator* a = mAnimator.Get()) a->SetBool("reload", false);
    // All models are freed before any is placed, so the top slots are served first; otherwise
    // lower slots would hold on to theirs and leave gaps near the top.
    for (Bullet& b : mBullets) FreeModel(b);
    mBulletHead = 0;
    for (size_t i = 0; i < mBullets.size(); ++i) {
        SetModelPos(mBullets[i], mOriginalPos[i]);
    }
}

void MagazineBullet::ReloadPowerful(int capacity)
{
    for (Bullet& b : mBullets) FreeModel(b);
    // The normal models stay in the scene, inactive; the powerful pool is built afresh.
    mBulletsPool.clear();
    mBulletHead = 0;
    mIsPowerful = true;
    // SetCapacity appends, so both lists must be empty before it runs.
    mBullets.clear();
    mOriginalPos.clear();
    SetCapacity(capacity);
}

int MagazineBullet::VisibleCount() const
{
    int n = 0;
    for (const Bullet& b : mBullets) {
        if (b.model && b.model->gameObject()->activeSelf()) ++n;
    }
    return n;
}

void MagazineBullet::PlayUpSound()
{
    WeaponSound::PlayOnce(mAudioSource.Get(), mUpSound);
}

void MagazineBullet::PlayDownSound()
{
    WeaponSound::PlayOnce(mAudioSource.Get(), mDownSound);
}
