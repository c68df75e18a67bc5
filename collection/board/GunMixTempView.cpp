/*
 * Runs one merge overlay from start to callback. PlayMixAni stores the target cell and both
 * callbacks, then starts the animation; OnShowEffect and OnAniComplete do their work only while
 * mIsPlayAni is set, so a late or repeated event is ignored.
 */
#include "collection/board/GunMixTempView.h"

#include "collection/board/GunBagItemView.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/ui/UITools.h"

namespace {

void FillGun(engine::Image* image, uint32_t level)
{
    if (!image) return;
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    const Configs::WeaponData* row = table ? table->Item(static_cast<long long>(level)) : nullptr;
    // A level without a row leaves the image's earlier picture in place.
    if (row) UITools::FillIcon(row->icon, image, true);
}

}  // namespace

void GunMixTempView::PlayMixAni(GunBagItemView* hitView, uint32_t gunId1, uint32_t, Action callback, Action beginPlayEffect)
{
    if (!IsInit()) Initialize();
    // Set before the animator is stepped, since both event handlers return early without it.
    mIsPlayAni = true;
    mHitView = engine::Ref<GunBagItemView>(hitView);
    mCallback = std::move(callback);
    mBeginPlayEffect = std::move(beginPlayEffect);
    gameObject()->SetActive(true);
    if (hitView) {
        engine::Transform* cell = hitView->transform();
        engine::Transform* parent = cell->parent();
        transform()->SetPosition(parent ? parent->TransformPoint(cell->localPosition()) : cell->position());
    }
    FillGun(Icon1.Get(), gunId1);
    FillGun(Icon2.Get(), gunId1);
    FillGun(NextIcon.Get(), gunId1 + 1);
    if (hitView) hitView->PlayMixAni();
    if (engine::Animator* animator = Animator.Get()) {
        animator->Play("Mix", 0, 0.0f);
        animator->Step(0.0f);
    } else {
        // With no animator no event would arrive, so both stages run at once, in their usual
        // order.
        OnShowEffect();
        OnAniComplete();
    }
}

void GunMixTempView::OnShowEffect()
{
    if (!mIsPlayAni) return;
    if (GunBagItemView* hit = mHitView.Get()) hit->PlayEffect();
    if (mBeginPlayEffect) {
        Action effect = mBeginPlayEffect;
        effect();
    }
}

void GunMixTempView::OnAniComplete()
{
    if (!mIsPlayAni) return;
    // Cleared before SetActive(false), so an OnDisable raised by it returns at once and does not
    // end the merge twice.
    mIsPlayAni = false;
    if (GunBagItemView* hit = mHitView.Get()) hit->OnMixAniComplete();
    mHitView = {};
    if (!mInDisable) gameObject()->SetActive(false);
    // Moved out before the call, so a callback that starts another merge here does not get its new
    // callbacks erased.
    Action callback = std::move(mCallback);
    mCallback = nullptr;
    mBeginPlayEffect = nullptr;
    if (callback) callback();
}

void GunMixTempView::OnDisable()
{
    // Switched off mid-way (the hall hides): the merge still ends, so the cell is refreshed.
    if (!mIsPlayAni) return;
    mInDisable = true;
    OnAniComplete();
    mInDisable = false;
}
