/*
 * Draws one bag slot and turns pointer input on it into drags, drops and box openings. SetData and
 * UpdateData take the slot and choose picture and animator state, while the pointer handlers look
 * the slot up again in PlayerMixProxy by mIndex. A press runs the down callback and starts the
 * drag view; EndDrag closes the drag and runs the release callback, with mIsDraging keeping the
 * two paired. Swaps fly a separate copy of the icon, made by the first Init, so Init has to come
 * before input or flights.
 */
#include "collection/board/GunBagItemView.h"

#include "collection/economy/BagItem.h"
#include "collection/board/GunDragTempView.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/util/StringUtil.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/UITools.h"

namespace {

constexpr float kMoveDuration = 0.1f;
constexpr float kAppearHold = 0.05f;  // the appear pulse's state is held about one frame

// Air-drop style KongTou boxes and Stage boxes share one icon; a type without its own case gets
// the random box icon, so an unexpected value still yields a picture.
const std::string& BoxIcon(BagGunBoxType type)
{
    switch (type) {
    case BagGunBoxType::KongTou:
    case BagGunBoxType::Stage: return AppConst::GunBoxKongTouIcon;
    case BagGunBoxType::Shop: return AppConst::GunBoxShopIcon;
    default: return AppConst::GunBoxRandomIcon;
    }
}

// Switching off first makes an object that is already active go through activation again;
// SetActive(true) alone would change nothing on it.
void Restart(engine::GameObject* object)
{
    if (!object) return;
    object->SetActive(false);
    object->SetActive(true);
}

}  // namespace

// May be called again to swap the callbacks and reset the marks. The part below the mIsInit check
// runs once, so repeated calls do not pile up move pictures.
void GunBagItemView::Init(GunDragTempView* dragTempView, IndexCallback downCallback, IndexCallback releaseCallbck)
{
    mDragTempView = engine::Ref<GunDragTempView>(dragTempView);
    mDownCallback = std::move(downCallback);
    mReleaseCallback = std::move(releaseCallbck);
    CloseTip();
    if (engine::Animator* animator = OutputAnimator.Get()) animator->SetEnabled(false);
    if (engine::CanvasGroup* box = OutputBox.Get()) box->alpha = 0.0f;
    if (engine::GameObject* effect = BoxEffect.Get()) effect->SetActive(false);
    HideCanMixTip();
    // The flag is set before the lookups that can fail. A cell without an icon or a grandparent
    // therefore stays without a move picture, and PlayMove handles that by landing at once.
    if (mIsInit) return;
    mIsInit = true;
    // The move picture flies over the neighbouring cells, so it hangs from the cell's grandparent.
    engine::Image* icon = Icon.Get();
    engine::Transform* parent = transform()->parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    if (!icon || !grandparent) return;
    engine::GameObject* copy = engine::Instantiate(*icon->gameObject(), grandparent, true);
    if (!copy) return;
    copy->SetName(std::string(gameObject()->name()) + "Move");
    copy->SetActive(false);
    engine::CanvasGroup* group = copy->GetComponent<engine::CanvasGroup>();
    if (!group) group = copy->AddComponent<engine::CanvasGroup>();
    // The flying copy must not catch pointer input meant for the cells it passes over.
    group->blocksRaycasts = false;
    group->interactable = false;
    mMoveImage = engine::Ref<engine::Image>(copy->GetComponent<engine::Image>());
    mMoveImageTransform = engine::Ref<engine::RectTransform>(copy->GetComponent<engine::RectTransform>());
}

void GunBagItemView::SetData(uint32_t index, BagItem* data)
{
    mIndex = index;
    UpdateData(data);
}

// The cases are tested in order: null or locked hides the whole cell, then a closed box, then a
// gun, and what remains is an empty slot. mData is a plain pointer that this class never deletes.
void GunBagItemView::UpdateData(BagItem* data)
{
    mData = data;
    if (engine::CanvasGroup* box = OutputBox.Get()) box->alpha = 0.0f;
    if (!data || !data->IsUnlock) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // A closed box also answers true to IsHaveGun, so it has to be caught before the gun branch,
    // which would show the level and give the contents away.
    if (data->IsHaveGun() && data->IsInActiving()) {
        OnBagInActiving(data->ActiveSupplyType(), false);
        return;
    }
    engine::Image* icon = Icon.Get();
    if (data->IsHaveGun()) {
        if (engine::Text* level = Level.Get()) level->SetText(std::to_string(data->GunId()));
        if (const Configs::WeaponData* row = data->WeaponData(); row && icon) {
            UITools::FillIcon(row->icon, icon, true);
        }
        if (engine::GameObject* bg = LevelBg.Get()) bg->SetActive(true);
        if (icon) icon->gameObject()->SetActive(true);
        SetState(-1);
        // The flag lives in the slot and is cleared on use, so the next refresh of the same gun
        // does not repeat the pulse. An earlier pulse's delay is killed first, since its
        // completion would set the state to -1 in the middle of the new one.
        if (data->IsPlayGunAppear) {
            data->IsPlayGunAppear = false;
            SetState(4);
            if (mAppearTween) mAppearTween->Kill();
            mAppearTween = engine::Tweens::Delay(kAppearHold, this);
            mAppearTween->OnComplete([this] { SetState(-1); });
        }
        return;
    }
    if (engine::Text* level = Level.Get()) level->SetText("");
    if (icon) icon->gameObject()->SetActive(false);
    if (engine::GameObject* bg = LevelBg.Get()) bg->SetActive(false);
}

// Reached from UpdateData with isBegin false, giving state 2 for a box already lying there, and
// from the board's event with true, giving state 0 for a box that has just arrived.
void GunBagItemView::OnBagInActiving(BagGunBoxType type, bool isBegin)
{
    engine::Image* icon = Icon.Get();
    if (icon) {
        UITools::FillIcon(BoxIcon(type), icon, true);
        icon->gameObject()->SetActive(true);
    }
    if (engine::Text* level = Level.Get()) level->SetText("");
    if (engine::GameObject* bg = LevelBg.Get()) bg->SetActive(false);
    SetState(isBegin ? 0 : 2);
}

void GunBagItemView::LightTip()
{
    if (engine::GameObject* tip = SameTip.Get()) tip->SetActive(true);
    SetState(1);
}

// Does nothing when the mark is not lit. Without that check, closing marks across the board would
// push -1 into cells whose animator is in another state, such as 2 for a box. HideCanMixTip has
// the same check for the same reason.
void GunBagItemView::CloseTip()
{
    engine::GameObject* tip = SameTip.Get();
    if (!tip || !tip->activeSelf()) return;
    tip->SetActive(false);
    SetState(-1);
}

void GunBagItemView::ShowCanMixTip()
{
    if (engine::GameObject* tip = CanMixTip.Get()) tip->SetActive(true);
    SetState(3);
}

void GunBagItemView::HideCanMixTip()
{
    engine::GameObject* tip = CanMixTip.Get();
    if (!tip || !tip->activeSelf()) return;
    tip->SetActive(false);
    SetState(-1);
}

// The gold is credited before the visibility check, so an inactive cell still earns and merely
// skips the text and the animation.
void GunBagItemView::OnOutPut(const engine::Decimal& outputValue)
{
    if (GameDB::HasInstance()) {
        if (auto base = GameDB::Instance().PlayerBaseProxy) base->AddGold(outputValue, false);
    }
    if (!gameObject()->activeInHierarchy()) return;
    if (engine::Text* text = OutputText.Get()) text->SetText("+" + StringUtil::FormatNumberToString(outputValue));
    // Init and Hide leave this animator disabled, so it is enabled before the clip is played.
    if (engine::Animator* animator = OutputAnimator.Get()) {
        animator->SetEnabled(true);
        animator->Play("FlyGold", 0, 0.0f);
        animator->Step(0.0f);
    }
}

// Reads the slot afresh by index and falls back to the stored one when the proxy is absent or
// returns null.
void GunBagItemView::OnBagUnlock()
{
    BagItem* slot = nullptr;
    if (GameDB::HasInstance()) {
        if (auto mix = GameDB::Instance().PlayerMixProxy) slot = mix->GetBagByIndex(static_cast<int>(mIndex));
    }
    UpdateData(slot ? slot : mData);
}

// Plays the effect alone; the picture changes through a separate SetData or UpdateData.
void GunBagItemView::OnBagActived()
{
    PlayEffect();
}

void GunBagItemView::PlayEffect()
{
    if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlaySoundEffect()) {
        sound->Play(SoundName::Merge);
    }
    Restart(BoxEffect.Get());
}

void GunBagItemView::OnBeginDrag()
{
    mIsDraging = true;
    SetIconAlpha(0.5f);
}

void GunBagItemView::OnReleaseDrag()
{
    mIsDraging = false;
    SetIconAlpha(1.0f);
}

// A flight still running is landed first, so its completion runs before the icon is read for the
// new one. If a picture is missing, the target sprite is set and complete runs immediately, so the
// caller gets its completion either way.
void GunBagItemView::PlayMove(const glm::vec3& worldPos, std::function<void()> complete,
                              std::shared_ptr<engine::Sprite> targetSprite)
{
    CompleteMove();
    engine::Image* icon = Icon.Get();
    engine::Image* move = mMoveImage.Get();
    engine::RectTransform* moveRect = mMoveImageTransform.Get();
    if (!icon || !move || !moveRect) {
        if (icon) icon->SetSprite(std::move(targetSprite));
        if (complete) complete();
        return;
    }
    // The icon is made transparent, not inactive, because its active flag is copied two lines
    // below: the icon of an empty slot is inactive, so its flight stays invisible too.
    SetIconAlpha(0.0f);
    move->SetSprite(icon->sprite());
    move->gameObject()->SetActive(icon->gameObject()->activeSelf());
    moveRect->SetPosition(icon->transform()->position());
    moveRect->SetAsLastSibling();
    mMoveTween = engine::Tweens::Move(moveRect, worldPos, kMoveDuration);
    mMoveTween->OnComplete([this, complete = std::move(complete), targetSprite = std::move(targetSprite)] {
        // Cleared before anything else, so a CompleteMove reached from complete finds no flight
        // and cannot finish this one twice.
        mMoveTween.reset();
        SetIconAlpha(1.0f);
        if (engine::Image* moving = mMoveImage.Get()) moving->gameObject()->SetActive(false);
        // The landed picture first: the completion refreshes the cell from its slot, which has
        // the last word (also over a picture that was still loading when it took off).
        if (engine::Image* own = Icon.Get()) own->SetSprite(targetSprite);
        if (complete) complete();
    });
}

// The completion clears mMoveTween, so the local shared_ptr keeps the tween alive until Complete
// has returned.
void GunBagItemView::CompleteMove()
{
    if (!mMoveTween) return;
    auto tween = mMoveTween;
    tween->Complete();
    mMoveTween.reset();
}

// Must be followed by OnMixAniComplete. UpdateData switches the icon and the level background back
// on for a gun but never the level text's object, which would stay hidden.
void GunBagItemView::PlayMixAni()
{
    if (engine::Image* icon = Icon.Get()) icon->gameObject()->SetActive(false);
    if (engine::Text* level = Level.Get()) level->gameObject()->SetActive(false);
    if (engine::GameObject* bg = LevelBg.Get()) bg->SetActive(false);
}

// Shows all three parts without looking at the slot; an UpdateData afterwards hides the icon and
// background again if the slot is empty.
void GunBagItemView::OnMixAniComplete()
{
    if (engine::Image* icon = Icon.Get()) icon->gameObject()->SetActive(true);
    if (engine::Text* level = Level.Get()) level->gameObject()->SetActive(true);
    if (engine::GameObject* bg = LevelBg.Get()) bg->SetActive(true);
}

void GunBagItemView::Hide()
{
    if (engine::Animator* animator = OutputAnimator.Get()) animator->SetEnabled(false);
    if (engine::GameObject* effect = BoxEffect.Get()) effect->SetActive(false);
    HideCanMixTip();
    // Lands the flight last, as its completion calls back into the owner and may refresh this
    // cell.
    CompleteMove();
}

engine::RectTransform* GunBagItemView::RectTransform() const
{
    return GetComponent<engine::RectTransform>();
}

// Asks the proxy and not mData, so a press is judged by what the slot holds now. A missing
// database, proxy or slot counts as no gun.
bool GunBagItemView::ShowsPlainGun() const
{
    BagItem* slot = nullptr;
    if (GameDB::HasInstance()) {
        if (auto mix = GameDB::Instance().PlayerMixProxy) slot = mix->GetBagByIndex(static_cast<int>(mIndex));
    }
    return slot && slot->IsUnlock && slot->IsHavePlainGun();
}

// A second press during a drag is refused by mIsDraging. The down callback goes first, so the
// board knows the dragged index and has lit its marks before the drag view appears. ShowsPlainGun
// has already proved that the database and the proxy exist, hence the unchecked lookup below.
void GunBagItemView::OnPointerDown(engine::PointerEventData&)
{
    if (!ShowsPlainGun() || !mDownCallback || mIsDraging) return;
    mDownCallback(mIndex);
    BagItem* slot = GameDB::Instance().PlayerMixProxy->GetBagByIndex(static_cast<int>(mIndex));
    if (GunDragTempView* drag = mDragTempView.Get()) drag->OnBeginDrag(slot);
    OnBeginDrag();
}

// Empty because the drag already starts on the press.
void GunBagItemView::OnBeginDrag(engine::PointerEventData&) {}

void GunBagItemView::OnDrag(engine::PointerEventData&)
{
    if (!mIsDraging) return;
    if (GunDragTempView* drag = mDragTempView.Get()) drag->OnDrag();
}

void GunBagItemView::OnEndDrag(engine::PointerEventData&)
{
    EndDrag();
}

void GunBagItemView::OnPointerUp(engine::PointerEventData&)
{
    EndDrag();
}

void GunBagItemView::OnApplicationPause(bool)
{
    // A pause or a resume in the middle of a drag drops the gun where the finger was last seen.
    EndDrag();
}

// Pointer up, end of drag and application pause may all arrive for one gesture; the first one
// clears mIsDraging and the others return here. The icon is made opaque before the release
// callback, because that callback can start a swap whose PlayMove sets the alpha to 0, and a later
// OnReleaseDrag would undo it.
void GunBagItemView::EndDrag()
{
    if (!mIsDraging) return;
    if (GunDragTempView* drag = mDragTempView.Get()) drag->OnReleaseDrag();
    OnReleaseDrag();
    if (mReleaseCallback) mReleaseCallback(mIndex);
}

void GunBagItemView::OnPointerClick(engine::PointerEventData&)
{
    if (!GameDB::HasInstance() || !GameDB::Instance().PlayerMixProxy) return;
    BagItem* slot = GameDB::Instance().PlayerMixProxy->GetBagByIndex(static_cast<int>(mIndex));
    if (slot && slot->IsHaveGun() && slot->IsInActiving()) slot->ActiveGun();
}

// Both tween callbacks capture this, so the tweens are killed before the cell goes away.
void GunBagItemView::OnDestroyThis()
{
    if (mMoveTween) mMoveTween->Kill();
    if (mAppearTween) mAppearTween->Kill();
    mMoveTween.reset();
    mAppearTween.reset();
}

// Values passed in this class: -1 neutral, 0 box arriving, 1 same-level mark, 2 box lying, 3 merge
// hint, 4 gun appearing. They share one animator parameter, so the last write wins.
void GunBagItemView::SetState(int state)
{
    engine::Animator* animator = GunAnimator.Get();
    if (animator && animator->HasParameter("State")) animator->SetInteger("State", state);
}

void GunBagItemView::SetIconAlpha(float alpha)
{
    engine::Image* icon = Icon.Get();
    if (!icon) return;
    engine::Color c = icon->color();
    c.a = alpha;
    icon->SetColor(c);
}
