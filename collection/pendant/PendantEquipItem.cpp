/*
 * Turns a click on an equipped slot into two bus events and lights the matching highlight. The
 * click looks up an index for the piece, stores it in the proxy and sends index and id with both
 * events. The class listens to the second one itself, so each bound slot hears of the click and
 * decides alone whether to light up.
 */
#include "collection/pendant/PendantEquipItem.h"

#include "collection/pendant/PlayerPendantProxy.h"
#include "data/player/GameDB.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/ui/RowTap.h"

void PendantEquipItem::Show()
{
    if (mBound) return;
    mBound = true;
    if (engine::Button* button = ItemButton.Get()) button->onClick.AddListener(this, &PendantEquipItem::OnClickItemBtn);
    EventManger::Instance().Register(EventName::EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW,
                                     EventFunc(this, &PendantEquipItem::OnCheckClickHighLight));
}

void PendantEquipItem::Close()
{
    // This comes before the mBound test, so even an unbound item loses a leftover highlight.
    if (engine::CanvasGroup* g = HighlightCanvasGroup.Get()) g->alpha = 0.0f;
    if (!mBound) return;
    mBound = false;
    RemoveAllListen();
    if (EventManger::HasInstance()) {
        EventManger::Instance().Unregister(EventName::EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW,
                                           EventFunc(this, &PendantEquipItem::OnCheckClickHighLight));
    }
}

void PendantEquipItem::RemoveAllListen()
{
    if (engine::Button* button = ItemButton.Get()) button->onClick.RemoveListener(this, &PendantEquipItem::OnClickItemBtn);
}

void PendantEquipItem::OnClickItemBtn()
{
    if (itemId <= 0 || !GameDB::HasInstance()) return;
    PlayerPendantProxy* p = GameDB::Instance().PlayerPendantProxy.get();
    if (!p) return;
    if (!RowTap::Allow("pendant:" + std::to_string(itemId))) return;
    // The copy gives both events the same id even if a listener of the first one changes itemId.
    const int32_t id = itemId;
    const uint32_t n = p->GetFirstTypeIdxFromEquipListById(static_cast<uint32_t>(id));
    // Stored before the events go out, so their listeners already read the new index.
    p->CurHighLightInEquipViewIdx = n;
    const int32_t index = static_cast<int32_t>(n);
    EventManger& bus = EventManger::Instance();
    bus.Trigger(EventName::EVENT_CLICK_PENDANT_ITEM_IN_EQUIPVIEW, {engine::Value(index), engine::Value(id)});
    bus.Trigger(EventName::EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW, {engine::Value(index), engine::Value(id)});
}

void PendantEquipItem::OnCheckClickHighLight(const engine::Args& args)
{
    const int32_t index = engine::ArgInt(args, 0);
    const int32_t id = engine::ArgInt(args, 1);
    PlayerPendantProxy* p = GameDB::HasInstance() ? GameDB::Instance().PlayerPendantProxy.get() : nullptr;
    // A matching id is not enough: if the index in the event belongs to an unequipped copy of the
    // same piece, the highlight goes off.
    const bool shown = p && itemId > 0 && id == itemId && p->CheckPendantItemIsEquiped(index);
    if (engine::CanvasGroup* g = HighlightCanvasGroup.Get()) g->alpha = shown ? 1.0f : 0.0f;
}
