/*
 * Runs the merge board: builds the cells, keeps them in step with the bag slots in PlayerMixProxy,
 * and decides what a dropped gun does. Initialize creates cells, overlays and particles once; Show
 * registers the event table and starts the timers, and Hide undoes both. Changes go to the proxy
 * first, and cells are then redrawn from their slots by RefreshItem, directly or when an animation
 * lands. Merges by hand and by the automatic timer share MixSameGun, while drops and sorting share
 * ExchangeGun. The hint timer, the automatic timer and the beginner guide all depend on the same
 * slots, so data events re-check them.
 */
#include "collection/board/GunBagView.h"

#include <algorithm>

#include "collection/economy/BagItem.h"
#include "collection/board/GunBagItemView.h"
#include "collection/board/GunDragTempView.h"
#include "collection/board/GunMixTempView.h"
#include "collection/economy/FreeUpPurchase.h"
#include "collection/HallHooks.h"
#include "collection/guide/PlayerGuideProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ErrorCode.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Instantiate.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/StringUtil.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/sound/Vibrator.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/UIWindow.h"
#include "sdk/analytics/Fennick.h"

namespace {

// Both counts include the original object: Initialize adds two copies to the first overlay and one
// copy to the first particle.
constexpr int kMixOverlays = 3;
constexpr int kExpParticles = 2;
constexpr float kExpFlyTime = 0.5f;
constexpr int kMergeVibrateMs = 25;

// Null when there is no database or no proxy, so callers check the result. The pointer is borrowed
// from the database's own smart pointer.
PlayerMixProxy* Mix()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerMixProxy.get() : nullptr;
}

PlayerGuideProxy* Guide()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerGuideProxy.get() : nullptr;
}

// A missing guide proxy counts as finished, which leaves swapping, destroying and hints available.
bool GuideFinished()
{
    PlayerGuideProxy* guide = Guide();
    return !guide || guide->IsInitGuideFinish();
}

// A missing argument gives the fallback. The default of -1 is refused by Item, so an event sent
// without its slot index touches no cell.
int ArgIntAt(const engine::Args& args, int i, int fallback = -1)
{
    const engine::Value* v = engine::ArgAt(args, static_cast<size_t>(i));
    return v ? v->AsInt(fallback) : fallback;
}

void Restart(engine::GameObject* object)
{
    if (!object) return;
    object->SetActive(false);
    object->SetActive(true);
}

void HideObject(engine::GameObject* object)
{
    if (object) object->SetActive(false);
}

using Handler = void (GunBagView::*)(const engine::Args&);
// One event and the member that handles it. An event may have several rows: EVENT_UNLOCK_BAG both
// recomputes the grid and refreshes the unlocked cell.
struct Row {
    const char* event;
    Handler handler;
};

// Registered by Show and removed by Hide, in this order.
const Row kShowHandlers[] = {
    {EventName::EVENT_GET_A_GUN, &GunBagView::OnNewGun},
    {EventName::EVENT_PRIVILEGE_CHANGE, &GunBagView::UpdateCallCost},
    {EventName::EVENT_UNLOCK_BAG, &GunBagView::UpdateGridGroup},
    {EventName::EVENT_ROLE_OUTPUT, &GunBagView::OnOutPut},
    {EventName::EVENT_UNLOCK_BAG, &GunBagView::OnBagUnlock},
    {EventName::EVENT_BAG_ACTIVING, &GunBagView::OnBagInActiving},
    {EventName::EVENT_GAME_MAIN_GOLD, &GunBagView::UpdateCallCost},
    {EventName::EVENT_MIX_CREATE_CALL_ID, &GunBagView::UpdateCallGunBtn},
    {EventName::EVENT_BAG_ACTIVED, &GunBagView::OnBagActived},
    {EventName::EVENT_GUN_DATE_CHANGE, &GunBagView::OnBagDataChange},
    {EventName::EVENT_SHAKE_SORT_BAG, &GunBagView::OnSortBag},
    {EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN, &GunBagView::BeginAutoMix},
    {EventName::EVENT_SUPPLY_AUTO_MIX_END, &GunBagView::OnEndAutoMix},
};

}  // namespace

// ---------------------------------------------------------------------------- life cycle

void GunBagView::Initialize()
{
    UIComponent::Initialize();
    GunBagItemView* temp = ItemTemp.Get();
    engine::RectTransform* container = BagContainer.Get();
    // The template is hidden before it is copied, so each copy is switched on by itself below.
    if (temp) {
        temp->Initialize();
        temp->gameObject()->SetActive(false);
    }
    if (temp && container) {
        for (int i = 0; i < kCellCount; ++i) {
            engine::GameObject* copy = engine::Instantiate(*temp->gameObject(), container, false);
            copy->SetName("Bag" + std::to_string(i));
            copy->SetActive(true);
            GunBagItemView* cell = copy->GetComponent<GunBagItemView>();
            cell->Initialize();
            // The cells report their own index through these callbacks. That index is 0 in all of
            // them until RefreAllData assigns the real ones, so input makes sense only after Show.
            cell->Init(
                DragTempView.Get(), [this](uint32_t index) { OnMouseDownGunItem(index); },
                [this](uint32_t index) { OnDragRelease(index); });
            mItemList[static_cast<size_t>(i)] = engine::Ref<GunBagItemView>(cell);
        }
    }
    if (engine::Button* button = CallButton.Get()) button->onClick.AddListener(this, &GunBagView::OnClickBuyCallGun);
    if (GunDragTempView* drag = DragTempView.Get()) {
        drag->Initialize();
        drag->gameObject()->SetActive(false);
    }
    // Keeps the layout's starting spacing. UpdateGridGroup overwrites spacing.x with a value
    // derived from this one, and reading it back from the layout would add the correction again on
    // each call.
    if (engine::GridLayoutGroup* layout = LayoutGroup.Get()) mGridSpaceX = layout->spacing.x;

    mMixTempViews.clear();
    if (GunMixTempView* mix = GunMixView.Get()) {
        mix->gameObject()->SetActive(false);
        mMixTempViews.emplace_back(mix);
        engine::Transform* parent = mix->transform()->parent();
        for (int i = 1; i < kMixOverlays; ++i) {
            engine::GameObject* copy = engine::Instantiate(*mix->gameObject(), parent, false);
            copy->SetName(mix->gameObject()->name() + std::to_string(i));
            mMixTempViews.emplace_back(copy->GetComponent<GunMixTempView>());
        }
    }
    mExpEffects.clear();
    if (engine::GameObject* exp = ExpEffect.Get()) {
        exp->SetActive(false);
        mExpEffects.emplace_back(exp);
        for (int i = 1; i < kExpParticles; ++i) {
            engine::GameObject* copy = engine::Instantiate(*exp, exp->transform()->parent(), false);
            copy->SetName(exp->name() + std::to_string(i));
            mExpEffects.emplace_back(copy);
        }
    }
    // Registered here and not in the Show table, because the hall can be entered while the board
    // is hidden. OnEnterHall remembers it in mIsEnterHall and Show runs the handler again.
    if (!mEnterHallOn) {
        EventManger::Instance().Register(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &GunBagView::OnEnterHall));
        mEnterHallOn = true;
    }
}

void GunBagView::RemoveAllListen()
{
    if (engine::Button* button = CallButton.Get()) button->onClick.RemoveAllListeners();
}

void GunBagView::OnDestroyThis()
{
    // Listeners and timers refer to this board, so all of them are removed here, even if Hide was
    // never called. The event bus may already be gone by now, hence the HasInstance check.
    Listen(false);
    if (mEnterHallOn && EventManger::HasInstance()) {
        EventManger::Instance().Unregister(EventName::EVENT_GAME_ENTER_HALL, EventFunc(this, &GunBagView::OnEnterHall));
    }
    mEnterHallOn = false;
    StopTimer(mCanMixTimer);
    StopTimer(mAutoMixTimer);
}

void GunBagView::Listen(bool on)
{
    // Asking for the current state does nothing, so a second Show does not register the handlers
    // twice, and OnDestroyThis can follow Hide. Unregister gets an EventFunc rebuilt from the same
    // object and member as the one registered.
    if (on == mListening || !EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    for (const Row& row : kShowHandlers) {
        if (on) {
            bus.Register(row.event, EventFunc(this, row.handler));
        } else {
            bus.Unregister(row.event, EventFunc(this, row.handler));
        }
    }
    mListening = on;
}

void GunBagView::Show()
{
    // Listening starts before the cells are filled, so a change raised during the refresh is not
    // missed.
    Listen(true);
    mIsShow = true;
    RefreAllData();
    UpdateCallGunBtn();
    UpdateGridGroup();
    HideObject(DestroyEffect.Get());
    for (auto& exp : mExpEffects) HideObject(exp.Get());
    SetDestroyState(-1);
    // Repeats the hall entry for a board that was hidden when the event came, or that is shown
    // again with the guide unfinished.
    if (mIsEnterHall) OnEnterHall({});
    BeginCheckCanMixTip();
    if (GameDB::HasInstance()) {
        // The begin event is heard only while the board is shown, so an automatic merge period
        // that is already running has to be picked up here.
        if (auto supply = GameDB::Instance().PlayerSupplyProxy; supply && supply->IsInAutoMixTime()) BeginAutoMix();
    }
}

void GunBagView::Hide()
{
    Listen(false);
    mIsShow = false;
    // Lands running swaps, whose completions redraw their cells; this works without the event
    // handlers removed above.
    HideItems();
    HideObject(DestroyEffect.Get());
    for (auto& exp : mExpEffects) HideObject(exp.Get());
    if (PlayerGuideProxy* guide = Guide(); guide && guide->IsInitGuideFinish() && guide->IsInDestroyGuide) {
        guide->HideToDestroyWeakGuide();
    }
    StopCheckCanMixTip();
    OnEndAutoMix();
}

void GunBagView::StopTimer(std::shared_ptr<Timer>& timer)
{
    // Takes the member by reference so that it ends up null, which lets callers stop a timer that
    // was never started or was stopped before. The manager may be gone at shutdown, so it is asked
    // only if alive.
    if (!timer) return;
    timer->Cancel();
    if (TimerManager* manager = TimerManager::InstanceIfAlive()) manager->CancelTimer(timer);
    timer.reset();
}

GunBagItemView* GunBagView::Item(int index) const
{
    // The single bounds check for cell access. Callers pass raw event arguments such as -1 and
    // test for null, which also covers a cell that was never created.
    if (index < 0 || index >= kCellCount) return nullptr;
    return mItemList[static_cast<size_t>(index)].Get();
}

engine::RectTransform* GunBagView::ExpRectTransform() const
{
    // The top bar lives in the hall's neighbour subsystem: reach its view through the window
    // framework and find the experience area by name.
    UIWindow* bar = PanelManager::FindByName("TopPlayerInfoWin");
    UIBehavior* view = bar ? bar->mUIRes() : nullptr;
    engine::Transform* area = view ? view->transform()->Find("PlayerBaseView/ExpArea") : nullptr;
    return area ? area->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// ---------------------------------------------------------------------------- cells and grid

void GunBagView::RefreAllData()
{
    for (int i = 0; i < kCellCount; ++i) {
        // Without a proxy the slot is null and the cell hides itself.
        if (GunBagItemView* cell = Item(i))
            cell->SetData(static_cast<uint32_t>(i), Mix() ? Mix()->GetBagByIndex(i) : nullptr);
    }
}

void GunBagView::RefreshItem(int index)
{
    // Redraws one cell from its current slot, whatever it showed before. An index outside the
    // board is ignored.
    GunBagItemView* cell = Item(index);
    if (!cell) return;
    cell->SetData(static_cast<uint32_t>(index), Mix() ? Mix()->GetBagByIndex(index) : nullptr);
}

void GunBagView::HideItems()
{
    for (auto& cell : mItemList) {
        if (GunBagItemView* c = cell.Get()) c->Hide();
    }
}

// Spreads the extra width over the gaps and centres the row. A container 50 units wider than the
// design width adds 50 / 5 = 10 to the starting spacing; a very narrow one is held at 1, so cells
// do not overlap.
void GunBagView::UpdateGridGroup(const engine::Args&)
{
    PlayerMixProxy* mix = Mix();
    engine::RectTransform* container = BagContainer.Get();
    engine::GridLayoutGroup* layout = LayoutGroup.Get();
    GunBagItemView* temp = ItemTemp.Get();
    if (!mix || !container || !layout || !temp) return;
    const int n = mix->GetTotalUnlockBag();
    const float W = container->rect().width;
    mGridWidth = W;
    const float w = temp->RectTransform() ? temp->RectTransform()->rect().width : layout->cellSize.x;
    float spacing = mGridSpaceX + (W - static_cast<float>(AppConst::DesignWidth)) / 5.0f;
    if (spacing <= 0.0f) spacing = 1.0f;
    layout->spacing.x = spacing;
    // Up to 4 unlocked slots use two columns, 5 to 9 use three, and 10 or more use four.
    mColumns = n <= 4 ? 2 : (n <= 9 ? 3 : 4);
    // Half of the width left over goes to each side. With W 601, cells of 150, spacing 20 and
    // three columns, the row takes 490 and the padding is floor(55.5) = 55. That leaves 491 for
    // the row; rounding up would leave 489, too little for three cells.
    const int pad = static_cast<int>(
        std::floor((W - (w * static_cast<float>(mColumns) + spacing * static_cast<float>(mColumns - 1))) * 0.5f));
    layout->padding.left = pad;
    layout->padding.right = pad;
}

void GunBagView::LateUpdate()
{
    // A phone keeps its size; the desktop window does not.
    const engine::RectTransform* container = BagContainer.Get();
    // The exact float comparison is meant: mGridWidth is a copy of the width last used, so any
    // difference is a resize. UpdateGridGroup stores the new width, which stops the recalculation
    // until the next change.
    if (mIsShow && container && mGridWidth >= 0.0f && container->rect().width != mGridWidth) UpdateGridGroup();
}

void GunBagView::SetLayoutEnabled(bool enabled)
{
    // Switched off while the guide highlights the first two cells, and on again in MixSameGun when
    // that step is done.
    if (engine::GridLayoutGroup* layout = LayoutGroup.Get()) layout->SetEnabled(enabled);
}

void GunBagView::RestoreCellOrder()
{
    // Puts the children back in index order before the grid is enabled again, since the grid
    // arranges cells by their order in the container.
    for (int i = 0; i < kCellCount; ++i) {
        if (GunBagItemView* cell = Item(i)) cell->transform()->SetSiblingIndex(i);
    }
}

// ---------------------------------------------------------------------------- events

void GunBagView::OnNewGun(const engine::Args& args)
{
    // The slot index is the second argument of this event. The price is refreshed as well, because
    // it may depend on the guns bought.
    RefreshItem(ArgIntAt(args, 1));
    UpdateCallCost();
}

void GunBagView::OnOutPut(const engine::Args& args)
{
    const int index = ArgIntAt(args, 0);
    const engine::Value* value = engine::ArgAt(args, 1);
    if (!value) return;
    for (auto& ref : mItemList) {
        GunBagItemView* cell = ref.Get();
        // Matches the index stored in the cell, not its place in the list, and stops at the first
        // match because an output belongs to one slot.
        if (cell && static_cast<int>(cell->Index()) == index) {
            cell->OnOutPut(value->AsDecimal());
            return;
        }
    }
}

void GunBagView::OnBagUnlock(const engine::Args& args)
{
    if (GunBagItemView* cell = Item(ArgIntAt(args, 0))) cell->OnBagUnlock();
}

void GunBagView::OnBagInActiving(const engine::Args& args)
{
    GunBagItemView* cell = Item(ArgIntAt(args, 0));
    if (!cell) return;
    // SetData makes the cell visible and draws the box as already lying there, state 2. The call
    // below then sets state 0 for the arrival; in the opposite order the arrival would be
    // overwritten.
    if (Mix()) cell->SetData(cell->Index(), Mix()->GetBagByIndex(static_cast<int>(cell->Index())));
    cell->OnBagInActiving(static_cast<BagGunBoxType>(ArgIntAt(args, 2, 0)), true);
}

void GunBagView::OnBagActived(const engine::Args& args)
{
    // Here the slot is the second argument, while the unlock and box arrival handlers read it from
    // the first.
    if (GunBagItemView* cell = Item(ArgIntAt(args, 1))) cell->OnBagActived();
    CheckIsNeedDestroyGuide();
}

void GunBagView::OnBagDataChange(const engine::Args&)
{
    // Any gun change also restarts the hint wait, so a hint appears only after the slots have been
    // left alone for a full interval.
    CheckIsNeedDestroyGuide();
    BeginCheckCanMixTip();
}

// ---------------------------------------------------------------------------- press and drop

void GunBagView::OnMouseDownGunItem(uint32_t index)
{
    // Keeps the automatic merge away from this slot until OnDragRelease sets the index back to -1.
    mDragIndex = static_cast<int>(index);
    LightTip(index);
}

void GunBagView::LightTip(uint32_t dragIndex)
{
    // Marks the other cells holding a plain gun of the same level. Boxes are left out, since they
    // cannot be merged yet.
    PlayerMixProxy* mix = Mix();
    BagItem* dragged = mix ? mix->GetBagByIndex(static_cast<int>(dragIndex)) : nullptr;
    if (!dragged) return;
    for (int i = 0; i < kCellCount; ++i) {
        if (i == static_cast<int>(dragIndex)) continue;
        BagItem* slot = mix->GetBagByIndex(i);
        if (slot && slot->IsHavePlainGun() && slot->GunId() == dragged->GunId()) {
            if (GunBagItemView* cell = Item(i)) cell->LightTip();
        }
    }
    // The destroy control reacts only after the beginner guide, matching OnDragRelease, which
    // ignores drops on it until then.
    if (GuideFinished()) {
        if (engine::Animator* animator = DestroyAnimator.Get()) animator->SetEnabled(true);
        SetDestroyState(1);
    }
}

void GunBagView::CloseTip()
{
    PlayerMixProxy* mix = Mix();
    for (int i = 0; i < kCellCount; ++i) {
        BagItem* slot = mix ? mix->GetBagByIndex(i) : nullptr;
        // A slot with a closed box is passed over so its cell keeps the box's animator state.
        if (slot && slot->IsInActiving()) continue;
        if (GunBagItemView* cell = Item(i)) cell->CloseTip();
    }
    SetDestroyState(-1);
}

void GunBagView::SetDestroyState(int state)
{
    engine::Animator* animator = DestroyAnimator.Get();
    if (animator && animator->HasParameter("State")) animator->SetInteger("State", state);
}

void GunBagView::OnDragRelease(uint32_t dragIndex)
{
    // Released before anything else, so the early returns below cannot leave the slot blocked for
    // automatic merging.
    mDragIndex = -1;
    CloseTip();
    PlayerMixProxy* mix = Mix();
    BagItem* dragged = mix ? mix->GetBagByIndex(static_cast<int>(dragIndex)) : nullptr;
    // The slot is read again because it can change during the drag; if the gun is gone, the drop
    // has no effect.
    if (!dragged || !dragged->IsHavePlainGun()) return;
    const uint32_t level = dragged->GunId();

    // A same-level partner under the finger (with 30 units to spare) wins at once; among other
    // cells the last one hit in index order is taken.
    int hit = -1;
    // Say a level 3 gun is dropped where cells 4 and 6 both count as touched. If 6 holds a level 3
    // gun, 4 is noted first and then replaced by 6, which ends the search. If neither is a
    // partner, 6 still wins as the later one.
    for (int i = 0; i < kCellCount; ++i) {
        if (i == static_cast<int>(dragIndex) || !mix->IsBagUnlock(i)) continue;
        GunBagItemView* cell = Item(i);
        BagItem* slot = mix->GetBagByIndex(i);
        if (!cell || !slot) continue;
        const bool partner = slot->IsHavePlainGun() && slot->GunId() == level;
        if (UITools::IsTouchPointOnRectTransform(cell->RectTransform(), partner)) {
            hit = i;
            if (partner) break;
        }
    }
    const bool guideDone = GuideFinished();
    // Touching a cell settles the drop even if nothing follows, as with a closed box or a swap
    // during the guide. It never falls through to destroying or equipping. An empty slot goes
    // through ExchangeGun too, which is how a gun is moved.
    if (hit >= 0) {
        BagItem* slot = mix->GetBagByIndex(hit);
        if (slot->IsHavePlainGun() && slot->GunId() == level) {
            MixSameGun(static_cast<int>(dragIndex), hit);
        } else if (!slot->IsInActiving() && guideDone) {
            ExchangeGun(static_cast<int>(dragIndex), hit);
        }
        return;
    }
    if (!guideDone) return;
    // The destroy control is tested before the equip area, so where the two overlap the gun is
    // destroyed.
    if (UITools::IsTouchPointOnRectTransform(DestroyBtn.Get(), false)) {
        mix->DestroyGun(static_cast<int>(dragIndex));
        if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlaySoundEffect()) {
            sound->Play(SoundName::SpendGold);
        }
        RefreshItem(static_cast<int>(dragIndex));
        PlayDestroyEffect();
    } else if (UITools::IsTouchPointOnRectTransform(GunHitArea.Get(), false)) {
        if (mix->GetCurEquipGun() != level) {
            mix->SwitchEquipGun(level);
            RefreshItem(static_cast<int>(dragIndex));
        }
    }
}

void GunBagView::PlayDestroyEffect()
{
    Restart(DestroyEffect.Get());
}

void GunBagView::MixSameGun(int drag, int hit)
{
    PlayerMixProxy* mix = Mix();
    if (!mix) return;
    // During the guide this merge completes the current step. Cell order is restored before the
    // grid is enabled again, so the cells return to their places.
    if (PlayerGuideProxy* guide = Guide();
        guide && !guide->IsInitGuideFinish() &&
        guide->IsCurrentStep(GuideType::Normal, static_cast<int>(NormalGuideStep::MixSameGun))) {
        guide->PlayerDoGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::MixSameGun));
        RestoreCellOrder();
        SetLayoutEnabled(true);
    }
    BagItem* dragSlot = mix->GetBagByIndex(drag);
    BagItem* hitSlot = mix->GetBagByIndex(hit);
    if (!dragSlot || !hitSlot) return;
    // Taken before the merge, because the overlay needs the level of the two old guns and the
    // slots change inside mix->MixSameGun.
    const uint32_t dragLevel = dragSlot->GunId();
    if (dragLevel >= mix->GunMaxLevel()) {
        UITools::ShowToastByKey(ErrorCode::AchieveMaxGunLevel);
        return;
    }
    // The dragged cell is redrawn at once. The hit cell waits for the overlay's first callback, so
    // the new gun does not show before the animation gets there; if no overlay or cell is
    // available, it is redrawn immediately.
    mix->MixSameGun(drag, hit, [this, drag, hit, dragLevel] {
        RefreshItem(drag);
        if (mMixTempViews.empty()) {
            RefreshItem(hit);
            return;
        }
        // The front overlay is used and moved to the back, so three merges in quick succession
        // each get their own. A fourth takes the first one again, even if it is still playing.
        engine::Ref<GunMixTempView> overlay = mMixTempViews.front();
        mMixTempViews.erase(mMixTempViews.begin());
        mMixTempViews.push_back(overlay);
        GunMixTempView* view = overlay.Get();
        GunBagItemView* hitCell = Item(hit);
        if (!view || !hitCell) {
            RefreshItem(hit);
            return;
        }
        // Held as a Ref and looked up again in the callback, since the cell may be gone by the
        // time the overlay gets there.
        engine::Ref<GunBagItemView> hitRef(hitCell);
        view->PlayMixAni(
            hitCell, dragLevel, 0, [this, hit] { RefreshItem(hit); },
            [this, hitRef] {
                // The overlay can outlast the board's visible time, in which case neither the
                // vibration nor the particle is wanted.
                if (!mIsShow) return;
                if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlayShakeEffect()) {
                    Vibrator::Vibrate(kMergeVibrateMs);
                }
                if (GunBagItemView* cell = hitRef.Get()) PlayExpEffect(cell->RectTransform());
            });
    });
}

void GunBagView::PlayExpEffect(engine::RectTransform* from)
{
    if (mExpEffects.empty() || !from) return;
    // Takes turns like the overlays: with two particles, a third merge within half a second reuses
    // the first.
    engine::Ref<engine::GameObject> exp = mExpEffects.front();
    mExpEffects.erase(mExpEffects.begin());
    mExpEffects.push_back(exp);
    engine::GameObject* particle = exp.Get();
    if (!particle) return;
    Restart(particle);
    particle->transform()->SetPosition(from->position());
    engine::RectTransform* target = ExpRectTransform();
    if (!target) return;
    // A reused particle may still be flying. Its old tween would pull it along the earlier path
    // and hide it on arrival, in the middle of the new flight.
    engine::Tweens::Kill(particle->transform());
    auto tween = engine::Tweens::Move(particle->transform(), target->position(), kExpFlyTime);
    // The completion holds a Ref to the particle and not the board, so it does not depend on the
    // board being alive.
    engine::Ref<engine::GameObject> ref = exp;
    tween->OnComplete([ref] {
        if (engine::GameObject* p = ref.Get()) p->SetActive(false);
    });
}

void GunBagView::ExchangeGun(int dragIndex, int hitIndex)
{
    PlayerMixProxy* mix = Mix();
    if (!mix) return;
    if (!mix->IsBagUnlock(hitIndex)) {
        UITools::ShowToastByKey(ErrorCode::BagIsLock);
        return;
    }
    GunBagItemView* dragCell = Item(dragIndex);
    GunBagItemView* hitCell = Item(hitIndex);
    // Earlier flights through these cells land first, so the pictures read below are the ones
    // the cells show for the slots before this swap.
    if (dragCell) dragCell->CompleteMove();
    if (hitCell) hitCell->CompleteMove();
    // The slots change at once and only the pictures take time. OnSortBag relies on this, as it
    // reads the new slot order straight after each call.
    mix->ExchangeBagIndex(dragIndex, hitIndex);
    if (!dragCell || !hitCell) {
        RefreshItem(dragIndex);
        RefreshItem(hitIndex);
        return;
    }
    // Both pictures and both positions are read before either flight starts. A cell that cannot
    // fly sets its new sprite inside PlayMove, so reading the second picture afterwards could
    // return the wrong one.
    auto dragSprite = dragCell->Icon ? dragCell->Icon->sprite() : nullptr;
    auto hitSprite = hitCell->Icon ? hitCell->Icon->sprite() : nullptr;
    const glm::vec3 dragPos = dragCell->Icon ? dragCell->Icon->transform()->position() : dragCell->transform()->position();
    const glm::vec3 hitPos = hitCell->Icon ? hitCell->Icon->transform()->position() : hitCell->transform()->position();
    // Each landing cell then shows its slot from the data, whatever the flown picture was.
    dragCell->PlayMove(
        hitPos, [this, dragIndex] { RefreshItem(dragIndex); }, hitSprite);
    hitCell->PlayMove(
        dragPos, [this, hitIndex] { RefreshItem(hitIndex); }, dragSprite);
}

// ---------------------------------------------------------------------------- quick buy

void GunBagView::UpdateCallGunBtn(const engine::Args&)
{
    PlayerMixProxy* mix = Mix();
    if (engine::Image* image = CallGunImg.Get(); image && mix) {
        const auto& table = GameConfigManager::Instance().CfgWeapon;
        // If the table or the row is missing, the button keeps its previous icon; the price is
        // still updated.
        if (const Configs::WeaponData* row = table ? table->Item(static_cast<long long>(mix->CallGunId())) : nullptr) {
            UITools::FillIcon(row->icon, image, true);
        }
    }
    UpdateCallCost();
}

void GunBagView::UpdateCallCost(const engine::Args&)
{
    PlayerMixProxy* mix = Mix();
    if (!mix || !GameDB::HasInstance()) return;
    GameDB& db = GameDB::Instance();
    const engine::Decimal cost = mix->GetGunBuyCost(mix->CallGunId());
    const bool canPay = db.PlayerBaseProxy && db.PlayerBaseProxy->CanCostGold(cost);
    const bool freeGoldLeft = db.PlayerFreeGoldProxy && db.PlayerFreeGoldProxy->AlreadUseTime() <
                                                            static_cast<uint32_t>(AppConst::FreeGoldTotalFreeCnt);
    // Gold that falls short does not grey the button while free gold views remain, because a press
    // then offers free gold. It turns grey only when both ways are closed.
    UITools::SetImageGray(CallBtnImage.Get(), !(canPay || freeGoldLeft));
    if (engine::Text* text = CallGunCostText.Get()) text->SetText(StringUtil::FormatNumberToString(cost));
}

void GunBagView::OnClickBuyCallGun()
{
    PlayerMixProxy* mix = Mix();
    if (!mix || !GameDB::HasInstance()) return;
    GameDB& db = GameDB::Instance();
    PlayerGuideProxy* guide = Guide();
    const bool guided = guide && !guide->IsInitGuideFinish();
    // Checked before any payment or offer, so gold is never spent on a gun that has no slot to go
    // to.
    if (mix->GetEmptyBagPos() < 0) {
        UITools::ShowToastByKey(ErrorCode::NoEmptyBag);
        return;
    }
    const engine::Decimal cost = mix->GetGunBuyCost(mix->CallGunId());
    // Stays false when a window opens or the gold is too low, which keeps the guide on its current
    // step.
    bool bought = false;
    if (db.PlayerBaseProxy && db.PlayerBaseProxy->CanCostGold(cost)) {
        auto shop = db.PlayerShopProxy;
        // The free upgrade is offered only to a player who could pay anyway, and never during the
        // guide, which expects a plain purchase. After the return the purchase goes on in OnFreeUp
        // or OnCancleFreeUp.
        if (!guided && shop && shop->IsHaveFreeUp() && shop->IsCanUseFreeUp(mix->CallGunId())) {
            HallHooks::ShowFreeGunUp(
                mix->CallGunId(), [this] { OnCancleFreeUp(); }, [this] { OnFreeUp(); });
            return;
        }
        bought = DoNormalBuyGun();
    } else if (db.PlayerFreeGoldProxy && db.PlayerFreeGoldProxy->IsHaveFreeGold()) {
        HallHooks::ShowFreeGold();
    } else {
        UITools::ShowToastByKey(ErrorCode::GoldTooLittle);
    }
    // The guide moves on only once its buy has put the gun in the bag.
    if (guided && bought && Guide()) {
        Guide()->PlayerDoGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ClickCallGun));
        // Completing the buy step can make the merge step current. The grid is then frozen and the
        // guide gets the first two cells and the drag picture, until MixSameGun ends the step.
        if (Guide()->IsCurrentStep(GuideType::Normal, static_cast<int>(NormalGuideStep::MixSameGun))) {
            SetLayoutEnabled(false);
            Guide()->ActiveGuideStep(
                GuideType::Normal, static_cast<int>(NormalGuideStep::MixSameGun),
                {Item(0) ? Item(0)->RectTransform() : nullptr, Item(1) ? Item(1)->RectTransform() : nullptr,
                 DragTempView ? DragTempView->GetComponent<engine::RectTransform>() : nullptr},
                true, true);
        }
    }
}

bool GunBagView::DoNormalBuyGun()
{
    PlayerMixProxy* mix = Mix();
    if (!mix || !GameDB::HasInstance() || !GameDB::Instance().PlayerBaseProxy) return false;
    auto base = GameDB::Instance().PlayerBaseProxy;
    // Level and cost are fixed before the charge and before BuyCallGun, so the event, the payment
    // and the report all describe the same gun.
    const uint32_t level = mix->CallGunId();
    const engine::Decimal cost = mix->GetGunBuyCost(level);
    // The balance is checked again at the moment of the charge.
    if (!base->CanCostGold(cost)) {
        UITools::ShowToastByKey(ErrorCode::GoldTooLittle);
        return false;
    }
    base->CostGold(cost);
    EventManger::Instance().Trigger(
        EventName::EVENT_BUY_A_GUN,
        {engine::Value(level), engine::Value(static_cast<int32_t>(AppConst::GoldId)), engine::Value(cost)});
    mix->BuyCallGun();
    ReportGunPurchase(level, cost);
    return true;
}

void GunBagView::ReportGunPurchase(uint32_t level, const engine::Decimal& cost)
{
    auto base = GameDB::Instance().PlayerBaseProxy;
    Fennick::TriggerShopTrade(Fennick::ShopType::Gun, std::to_string(level), Fennick::CommonMethod::Gold, cost.ToDouble());
    // The balance is read here, after DoNormalBuyGun has charged the cost, so a normal purchase
    // reports what is left.
    Fennick::TriggerCostCoins(Fennick::CoinType::Gold, cost.ToDouble(), Fennick::CostCoinMethod::Gun,
                              base ? base->RealGold().ToDouble() : 0.0);
}

void GunBagView::OnCancleFreeUp()
{
    // Declining still buys the gun at its normal price. DoNormalBuyGun checks the balance again,
    // as the gold may have changed while the window was open.
    FreeUpPurchase::Decline();
    DoNormalBuyGun();
}

void GunBagView::OnFreeUp()
{
    // Without a bag the shared flow reports the failure before anything runs.
    PlayerMixProxy* mix = Mix();
    const uint32_t level = mix ? mix->CallGunId() : 0;
    // The level is captured by value because CreateCallGunId runs before the report and may choose
    // a different gun for the button.
    FreeUpPurchase::Accept(level, "board", [this, mix, level](const engine::Decimal& cost) {
        mix->CreateCallGunId();
        ReportGunPurchase(level, cost);
    });
}

// ---------------------------------------------------------------------------- merge hint

void GunBagView::BeginCheckCanMixTip()
{
    // Clears old marks and any pending timer first, so there is one hint cycle at a time. The
    // timer fires once; CheckCanMixTip or its follow-up timer starts the next wait.
    StopCheckCanMixTip();
    if (!GuideFinished() || !TimerManager::InstanceIfAlive()) return;
    mCanMixTimer = TimerManager::Instance()->Register(
        static_cast<float>(AppConst::CanMixTipInterval), [this] { CheckCanMixTip(); }, {}, false, false, this);
}

void GunBagView::StopCheckCanMixTip()
{
    // mCanMixTimer serves both the wait and the time a hint stays visible, so marks and timer are
    // always cleared together.
    for (auto& cell : mItemList) {
        if (GunBagItemView* c = cell.Get()) c->HideCanMixTip();
    }
    StopTimer(mCanMixTimer);
}

void GunBagView::CheckCanMixTip()
{
    PlayerMixProxy* mix = Mix();
    const int level = mix ? mix->FindNeedMixGun() : -1;
    // Covers both a missing proxy and no pair to merge, so mix is known to be valid below.
    if (level < 0) {
        BeginCheckCanMixTip();
        return;
    }
    StopCheckCanMixTip();
    // Set before the cells are collected, so the cycle continues even when fewer than two cells
    // qualify and the function returns early.
    mCanMixTimer = TimerManager::Instance()->Register(
        static_cast<float>(AppConst::CanMixTipDuration), [this] { BeginCheckCanMixTip(); }, {}, false, false, this);
    std::vector<GunBagItemView*> cells;
    for (int i = 0; i < kCellCount; ++i) {
        BagItem* slot = mix->GetBagByIndex(i);
        if (slot && slot->IsHavePlainGun() && static_cast<int>(slot->GunId()) == level && Item(i)) cells.push_back(Item(i));
    }
    if (cells.size() < 2) return;
    // The picks are positions in cells, not slot numbers. With matching guns in slots 1, 4 and 6,
    // picks 0 and 2 mark the cells of slots 1 and 6.
    for (int32_t pick : LogicUtil::GetRandomArray(2, 0, static_cast<int32_t>(cells.size()))) {
        if (pick >= 0 && pick < static_cast<int32_t>(cells.size())) cells[static_cast<size_t>(pick)]->ShowCanMixTip();
    }
}

// ---------------------------------------------------------------------------- auto merge

void GunBagView::BeginAutoMix(const engine::Args&)
{
    if (!GameDB::HasInstance() || !TimerManager::InstanceIfAlive()) return;
    auto supply = GameDB::Instance().PlayerSupplyProxy;
    // Called by the begin event and by Show, so it checks for itself that the period is running.
    if (!supply || !supply->IsInAutoMixTime()) return;
    // A repeated begin replaces the timer, since two would double the merge rate. This timer
    // repeats until OnEndAutoMix stops it, on the end event or on Hide.
    StopTimer(mAutoMixTimer);
    mAutoMixTimer = TimerManager::Instance()->Register(
        AppConst::SupplyAutoMixInterval, [this] { OnAutoMixTick(); }, {}, true, false, this);
}

void GunBagView::OnEndAutoMix(const engine::Args&)
{
    StopTimer(mAutoMixTimer);
}

void GunBagView::OnAutoMixTick()
{
    if (!mIsShow || !gameObject()->activeInHierarchy()) return;
    PlayerMixProxy* mix = Mix();
    if (!mix) return;
    const int level = mix->FindNeedMixGun();
    // A pair at the maximum level is skipped here; MixSameGun would otherwise show its toast on
    // every tick.
    if (level < 0 || static_cast<uint32_t>(level) >= mix->GunMaxLevel()) return;
    // The first pair in slot order, the lower index into the higher; a gun under the finger is
    // never taken.
    int first = -1;
    for (int i = 0; i < kCellCount; ++i) {
        // With level 2 guns in slots 1, 3 and 5 and slot 3 being dragged, first becomes 1, slot 3
        // is skipped and 1 merges into 5. If only one free gun is left, the tick does nothing. At
        // most one merge happens per tick.
        if (i == mDragIndex) continue;
        BagItem* slot = mix->GetBagByIndex(i);
        if (!slot || !slot->IsHavePlainGun() || static_cast<int>(slot->GunId()) != level) continue;
        if (first < 0) {
            first = i;
            continue;
        }
        MixSameGun(first, i);
        return;
    }
}

// ---------------------------------------------------------------------------- shake sort

uint32_t GunBagView::GetItemSortValue(const BagItem* item)
{
    // An empty slot counts as 0 and so sinks behind the guns.
    return item && item->IsHaveGun() ? item->GunId() : 0;
}

void GunBagView::OnSortBag(const engine::Args&)
{
    PlayerMixProxy* mix = Mix();
    if (!mix) return;
    const int count = mix->GetTotalUnlockBag();
    // Selection sort, highest level first, with closed boxes left where they are. Levels 2, 0, 5,
    // 3 become 5, 0, 2, 3 after the first swap and 5, 3, 2, 0 after the second. The strict
    // comparison avoids swapping equal guns, which would only cause needless flights.
    for (int d = 0; d + 1 < count; ++d) {
        BagItem* slot = mix->GetBagByIndex(d);
        if (!slot || slot->IsInActiving()) continue;
        int h = d;
        for (int j = d + 1; j < count; ++j) {
            BagItem* other = mix->GetBagByIndex(j);
            if (!other || other->IsInActiving()) continue;
            if (GetItemSortValue(other) > GetItemSortValue(mix->GetBagByIndex(h))) h = j;
        }
        if (h != d) ExchangeGun(d, h);
    }
}

// ---------------------------------------------------------------------------- guide

void GunBagView::OnEnterHall(const engine::Args&)
{
    // Remembered so that each later Show runs this handler again.
    mIsEnterHall = true;
    PlayerGuideProxy* guide = Guide();
    if (guide && !guide->IsInitGuideFinish()) {
        guide->ActiveGuideStep(GuideType::Normal, static_cast<int>(NormalGuideStep::ClickCallGun),
                               {CallButton ? CallButton->GetComponent<engine::RectTransform>() : nullptr}, true, false);
        // Picks up the merge step for a player who has already bought the guns but not merged
        // them, with the same setup as after a guided purchase.
        if (guide->IsCurrentStep(GuideType::Normal, static_cast<int>(NormalGuideStep::MixSameGun))) {
            SetLayoutEnabled(false);
            guide->ActiveGuideStep(
                GuideType::Normal, static_cast<int>(NormalGuideStep::MixSameGun),
                {Item(0) ? Item(0)->RectTransform() : nullptr, Item(1) ? Item(1)->RectTransform() : nullptr,
                 DragTempView ? DragTempView->GetComponent<engine::RectTransform>() : nullptr},
                true, true);
        }
    }
    // Has an effect only once the beginner guide is finished; until then the check returns early.
    CheckIsNeedDestroyGuide();
}

void GunBagView::CheckIsNeedDestroyGuide(const engine::Args&)
{
    PlayerGuideProxy* guide = Guide();
    PlayerMixProxy* mix = Mix();
    if (!guide || !mix || !guide->IsInitGuideFinish()) return;
    const int slot = mix->FindNeedDestroyGun();
    if (slot >= 0) {
        // Repeated calls are harmless: a hint already showing stays on its cell, and another
        // running guide is not interrupted.
        if (guide->IsInGuide || guide->IsInDestroyGuide) return;
        GunBagItemView* cell = Item(slot);
        guide->ShowToDestroyWeakGuide({DestroyBtn.Get(), cell ? cell->RectTransform() : nullptr});
    } else if (guide->IsInDestroyGuide) {
        guide->HideToDestroyWeakGuide();
    }
}

// ---------------------------------------------------------------------------- registration

void RegisterBoardTypes()
{
    // Lets the function be called from several places while registering the types once.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // The strings are keys separate from the C++ names, so renaming a member does not rename its
    // key, and a new reference needs its own row to be reachable by name.
    Reflect<GunBagItemView>("GunBagItemView")
        .Base<UIComponent>()
        .Field("Icon", &GunBagItemView::Icon)
        .Field("Level", &GunBagItemView::Level)
        .Field("LevelBg", &GunBagItemView::LevelBg)
        .Field("OutputBox", &GunBagItemView::OutputBox)
        .Field("OutputText", &GunBagItemView::OutputText)
        .Field("SameTip", &GunBagItemView::SameTip)
        .Field("OutputAnimator", &GunBagItemView::OutputAnimator)
        .Field("GunAnimator", &GunBagItemView::GunAnimator)
        .Field("BoxEffect", &GunBagItemView::BoxEffect)
        .Field("CanMixTip", &GunBagItemView::CanMixTip);
    Reflect<GunDragTempView>("GunDragTempView").Base<UIComponent>().Field("Icon", &GunDragTempView::Icon);
    // Besides its fields, this type registers two methods, which makes them callable by name.
    Reflect<GunMixTempView>("GunMixTempView")
        .Base<UIComponent>()
        .Field("Animator", &GunMixTempView::Animator)
        .Field("Icon1", &GunMixTempView::Icon1)
        .Field("Icon2", &GunMixTempView::Icon2)
        .Field("NextIcon", &GunMixTempView::NextIcon)
        .Method("OnShowEffect", &GunMixTempView::OnShowEffect)
        .Method("OnAniComplete", &GunMixTempView::OnAniComplete);
    Reflect<GunBagView>("GunBagView")
        .Base<UIComponent>()
        .Field("BagContainer", &GunBagView::BagContainer)
        .Field("ItemTemp", &GunBagView::ItemTemp)
        .Field("CallButton", &GunBagView::CallButton)
        .Field("DragTempView", &GunBagView::DragTempView)
        .Field("GunMixView", &GunBagView::GunMixView)
        .Field("DestroyBtn", &GunBagView::DestroyBtn)
        .Field("CallGunImg", &GunBagView::CallGunImg)
        .Field("CallGunCostText", &GunBagView::CallGunCostText)
        .Field("LayoutGroup", &GunBagView::LayoutGroup)
        .Field("GunHitArea", &GunBagView::GunHitArea)
        .Field("CallBtnImage", &GunBagView::CallBtnImage)
        .Field("DestroyEffect", &GunBagView::DestroyEffect)
        .Field("ExpEffect", &GunBagView::ExpEffect)
        .Field("DestroyAnimator", &GunBagView::DestroyAnimator);
}
