/*
 * Draws one recycled grid cell from the shared PlayerPendantProxy and turns clicks on it into
 * proxy changes plus events. ScrollCellIndex gives the cell an index, looks up the id behind it
 * and sets the marks from scratch. After that the event handlers keep the marks current without a
 * refill. A click writes the new choice to the proxy first and raises the event second, because
 * the listening cells compare their own idx and id with the proxy's state.
 */
#include "collection/pendant/PendantItem.h"

#include <string>

#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/Log.h"
#include "framework/ui/RowTap.h"
#include "framework/ui/UITools.h"

namespace {

// Null while there is no GameDB or it holds no proxy, so callers must test the result.
PlayerPendantProxy* Proxy()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerPendantProxy.get() : nullptr;
}

// Hides by alpha, so the object stays active. Raycasts are blocked only when the group is both
// shown and asked to block; a hidden lock that still blocked them would go on swallowing clicks. A
// group that is not assigned is skipped.
void Show(engine::CanvasGroup* group, bool shown, bool blocks = false)
{
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown && blocks;
}

std::string IconOf(uint32_t id)
{
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* row = items ? items->Item(static_cast<long long>(id)) : nullptr;
    return row ? row->icon : std::string();
}

}  // namespace

// The bus registrations last until OnDestroyThis, across reuse of the cell for other indexes, so
// the handlers must check the current idx and id themselves.
void PendantItem::Awake()
{
    Initialize();
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW, EventFunc(this, &PendantItem::OnCheckClickHighLight));
    bus.Register(EventName::EVENT_SHOW_PENDANT_CAN_COMPOSE, EventFunc(this, &PendantItem::OnCheckClickChooseToCompose));
    bus.Register(EventName::EVENT_SHOW_PENDANT_EQUIP_WORD, EventFunc(this, &PendantItem::OnShowEquipWord));
    bus.Register(EventName::EVENT_HIDE_PENDANT_EQUIP_WORD, EventFunc(this, &PendantItem::OnHideEquipWord));
    if (engine::Button* button = ItemButton.Get()) button->onClick.AddListener(this, &PendantItem::OnClickItemBtn);
}

// Each pair of event and handler must match one in Awake, so a registration added there needs its
// counterpart here. The button's listener is removed separately in RemoveAllListen.
void PendantItem::OnDestroyThis()
{
    if (!EventManger::HasInstance()) return;
    EventManger& bus = EventManger::Instance();
    bus.Unregister(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW, EventFunc(this, &PendantItem::OnCheckClickHighLight));
    bus.Unregister(EventName::EVENT_SHOW_PENDANT_CAN_COMPOSE, EventFunc(this, &PendantItem::OnCheckClickChooseToCompose));
    bus.Unregister(EventName::EVENT_SHOW_PENDANT_EQUIP_WORD, EventFunc(this, &PendantItem::OnShowEquipWord));
    bus.Unregister(EventName::EVENT_HIDE_PENDANT_EQUIP_WORD, EventFunc(this, &PendantItem::OnHideEquipWord));
}

void PendantItem::RemoveAllListen()
{
    if (engine::Button* button = ItemButton.Get()) button->onClick.RemoveListener(this, &PendantItem::OnClickItemBtn);
}

// Despite its spelling, isCantouch is true when the cell may be clicked. Empty cells are left
// alone, since unlocking one would make it clickable.
void PendantItem::SetLock(bool locked)
{
    if (id <= 0) return;
    Show(LockCanvasGroup.Get(), locked, true);
    isCantouch = !locked;
}

// Rebuilds the compose mark and lock from the proxy, for a cell that has just received an index.
// Suppose copies of id 7 lie at indexes 0 to 3. With only 0 chosen, 1 to 3 stay free and cells of
// other ids are locked; with 0, 1 and 2 chosen, 3 is locked as well. In equip mode, or with
// nothing chosen, both marks are just cleared.
void PendantItem::ApplyComposeRule()
{
    Show(ChooseCanvasGroup.Get(), false);
    Show(LockCanvasGroup.Get(), false);
    isCantouch = id > 0;
    PlayerPendantProxy* p = Proxy();
    if (!p || isInEquipView || p->IsCurChooseToComposePendantListClear()) return;
    if (static_cast<uint32_t>(id) == p->CurSelectToComposePendantID) {
        if (p->CheckPendantIdxIsInCurChooseToComposeList(idx)) {
            Show(ChooseCanvasGroup.Get(), true);
        } else if (p->IsCurChooseToComposePendantListFull()) {
            SetLock(true);
        }
    } else {
        SetLock(true);
    }
}

// A recycled cell still carries the look of its former index, so each path below must set each
// group, including those to be hidden.
void PendantItem::ScrollCellIndex(int index)
{
    PlayerPendantProxy* p = Proxy();
    idx = index;
    gameObject()->SetName("CellPendantItem " + std::to_string(index));
    if (!p) return;
    isInEquipView = p->isInEquipView;
    id = PlayerPendantProxy::GetPendantIdByScrollItemIndex(p->CurViewList(), idx);
    bool red = false;
    if (isInEquipView) {
        isCantouch = true;
        red = p->IsTopLevelPendantCanEquip(id);
    } else {
        red = id > 0 && p->CheckPendantIdCanCompose(static_cast<uint32_t>(id));
    }
    // PendantView asks for at least PageMaxNum cells, so an index may lie past the end of the list
    // and give id -1. Such a cell is blanked and takes no clicks.
    if (id <= 0) {
        isCantouch = false;
        for (engine::CanvasGroup* g :
             {LevelCanvasGroup.Get(), ItemIconCanvasGroup.Get(), EquipedWordCanvasGroup.Get(), RedPointCanvasGroup.Get(),
              ChooseCanvasGroup.Get(), LockCanvasGroup.Get(), HighLightCanvasGroup.Get()}) {
            Show(g, false);
        }
        return;
    }
    level = PlayerPendantProxy::ColourOf(static_cast<uint32_t>(id));
    Show(RedPointCanvasGroup.Get(), red);
    if (LevelImage.Get()) UITools::FillIcon("image/l" + std::to_string(level), LevelImage.Get(), true);
    Show(LevelCanvasGroup.Get(), true);
    if (ItemIconImage.Get()) UITools::FillIcon(IconOf(static_cast<uint32_t>(id)), ItemIconImage.Get(), true);
    Show(ItemIconCanvasGroup.Get(), true);
    // True only on the first of several equal pieces, so owning three copies of the equipped id
    // still shows one mark.
    Show(EquipedWordCanvasGroup.Get(), p->CheckPendantItemIsEquiped(idx));
    Show(HighLightCanvasGroup.Get(),
         isInEquipView && idx >= 0 && static_cast<uint32_t>(idx) == p->CurHighLightInEquipViewIdx);
    // Comes last because it has the final say on isCantouch, replacing the value set above.
    ApplyComposeRule();
}

void PendantItem::OnClickItemBtn()
{
    if (!isCantouch) return;
    PlayerPendantProxy* p = Proxy();
    if (!p) return;
    // A compose or an equip redraws the grid: another piece may come under the pointer.
    if (!RowTap::Allow("pendant:" + std::to_string(id))) return;
    Log::Debug(" OnClickItemBtn idx is + " + std::to_string(idx));
    Log::Debug(" OnClickItemBtn item id is + " + std::to_string(id));
    // Copies: the events below may refill this very cell.
    const int32_t myIdx = idx;
    const int32_t myId = id;
    EventManger& bus = EventManger::Instance();
    if (isInEquipView) {
        // Must be written before the events: OnCheckClickHighLight reads the highlighted index
        // from the proxy and ignores its arguments.
        p->CurHighLightInEquipViewIdx = static_cast<uint32_t>(myIdx);
        bus.Trigger(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW, {engine::Value(myIdx), engine::Value(myId)});
        bus.Trigger(EventName::EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW, {engine::Value(myIdx), engine::Value(myId)});
        return;
    }
    // A click toggles, so the new state is worked out before the list changes. The proxy is then
    // updated ahead of the events, since other cells decide their locks by whether its list is
    // full or clear.
    const bool chosen = !p->CheckPendantIdxIsInCurChooseToComposeList(myIdx);
    p->CurSelectToComposePendantID = static_cast<uint32_t>(myId);
    if (chosen) {
        p->AddCurChooseToComposePendantIdx(myIdx);
    } else {
        p->DelCurChooseToComposePendantIdx(myIdx);
    }
    bus.Trigger(EventName::EVENT_SHOW_PENDANT_CAN_COMPOSE,
                {engine::Value(static_cast<uint32_t>(myIdx)), engine::Value(chosen)});
    bus.Trigger(EventName::EVENT_CLICK_PENDANT_ITEM_IN_COMPOSEVIEW,
                {engine::Value(myIdx), engine::Value(myId), engine::Value(chosen)});
}

// Runs in each registered cell, so one event both lights the new cell and darkens the old one.
void PendantItem::OnCheckClickHighLight(const engine::Args& args)
{
    PlayerPendantProxy* p = Proxy();
    const bool shown =
        p && id > 0 && isInEquipView && idx >= 0 && static_cast<uint32_t>(idx) == p->CurHighLightInEquipViewIdx;
    (void)args;
    Show(HighLightCanvasGroup.Get(), shown);
}

// Does for visible cells step by step what ApplyComposeRule does for a refilled one. The first
// choice locks other ids, and the third locks the unchosen copies of the same id. Taking one back
// frees those copies, while other ids stay locked until the last choice is gone.
void PendantItem::OnCheckClickChooseToCompose(const engine::Args& args)
{
    if (id <= 0) return;
    PlayerPendantProxy* p = Proxy();
    if (!p) return;
    const int32_t index = static_cast<int32_t>(engine::ArgUInt(args, 0));
    const bool chosen = engine::ArgBool(args, 1);
    // The clicked cell changes only its mark; it stays clickable so that the choice can be taken
    // back.
    if (index == idx) {
        Show(ChooseCanvasGroup.Get(), chosen);
        return;
    }
    if (p->CurSelectToComposePendantID == 0) return;
    const bool sameId = static_cast<uint32_t>(id) == p->CurSelectToComposePendantID;
    if (chosen) {
        if (!sameId) {
            SetLock(true);
        } else if (p->IsCurChooseToComposePendantListFull() && !p->CheckPendantIdxIsInCurChooseToComposeList(idx)) {
            SetLock(true);
        }
    } else {
        if (!sameId) {
            if (p->IsCurChooseToComposePendantListClear()) SetLock(false);
        } else if (!p->CheckPendantIdxIsInCurChooseToComposeList(idx)) {
            SetLock(false);
        }
    }
}

// Only the cell at the given index gains the mark, but each filled equip cell checks its red dot
// again, because a better piece in a slot can end the upgrade offer of others. This relies on
// EquipPendant filling the slot before it raises the event.
void PendantItem::OnShowEquipWord(const engine::Args& args)
{
    PlayerPendantProxy* p = Proxy();
    if (!p) return;
    const uint32_t index = engine::ArgUInt(args, 0);
    if (idx >= 0 && static_cast<uint32_t>(idx) == index && id > 0) Show(EquipedWordCanvasGroup.Get(), true);
    if (idx >= 0 && id > 0 && isInEquipView) Show(RedPointCanvasGroup.Get(), p->IsTopLevelPendantCanEquip(id));
}

void PendantItem::OnHideEquipWord(const engine::Args& args)
{
    const uint32_t index = engine::ArgUInt(args, 0);
    if (idx >= 0 && static_cast<uint32_t>(idx) == index) Show(EquipedWordCanvasGroup.Get(), false);
}
