/*
 * Draws the equipped attachments, one place per slot, from the proxy's equip list. ShowCurEquip
 * sends each slot to ShowPendantById or ShowNullPendant, which set the frame, the icon and the
 * item id that the slot's PendantEquipItem uses for clicks. InitEquipItem and UnInitEquipItem bind
 * and unbind those items separately from the drawing.
 */
#include "collection/pendant/PendantCurEquipView.h"

#include <string>

#include "collection/pendant/PlayerPendantProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/player/GameDB.h"
#include "engine/core/GameObject.h"
#include "framework/ui/UITools.h"

namespace {

// An empty path hides the image, which is how empty slots and icons without a config row are
// drawn.
void Picture(engine::Image* image, const std::string& path)
{
    if (!image) return;
    image->gameObject()->SetActive(!path.empty());
    if (!path.empty()) UITools::FillIcon(path, image, true);
}

}  // namespace

void PendantCurEquipView::ShowCurEquip()
{
    if (!GameDB::HasInstance() || !GameDB::Instance().PlayerPendantProxy) return;
    const std::vector<uint32_t> slots = GameDB::Instance().PlayerPendantProxy->GetCurEquipPendantList();
    // An id is drawn only in the slot of its own type: slot 2 accepts type 3, and anything else
    // there shows as empty.
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        // An id this build lacks keeps its slot in the save but shows as empty.
        if (slots[slot] != 0 && PlayerPendantProxy::TypeOf(slots[slot]) == static_cast<int32_t>(slot + 1)) {
            ShowPendantById(slots[slot]);
        } else {
            ShowNullPendant(slot);
        }
    }
}

void PendantCurEquipView::ShowPendantById(uint32_t id)
{
    const int32_t type = PlayerPendantProxy::TypeOf(id);
    // The type is checked before the subtraction, because type 0 would give -1, a huge index once
    // cast to size_t.
    if (type < 1) return;
    const size_t place = static_cast<size_t>(type - 1);
    const auto& items = GameConfigManager::Instance().CfgItemBase;
    const Configs::ItemBaseData* row = items ? items->Item(static_cast<long long>(id)) : nullptr;
    if (place < PendantLevelList.size()) {
        Picture(PendantLevelList[place].Get(), "image/l" + std::to_string(PlayerPendantProxy::ColourOf(id)));
    }
    if (place < PendantIconList.size()) Picture(PendantIconList[place].Get(), row ? row->icon : "");
    if (place < PendantEquipItemList.size()) {
        if (PendantEquipItem* item = PendantEquipItemList[place].Get()) item->itemId = static_cast<int32_t>(id);
    }
}

void PendantCurEquipView::ShowNullPendant(size_t slot)
{
    if (slot < PendantLevelList.size()) Picture(PendantLevelList[slot].Get(), "");
    if (slot < PendantIconList.size()) Picture(PendantIconList[slot].Get(), "");
    if (slot < PendantEquipItemList.size()) {
        // With id 0 the item ignores clicks and keeps its highlight off.
        if (PendantEquipItem* item = PendantEquipItemList[slot].Get()) item->itemId = 0;
    }
}

void PendantCurEquipView::InitEquipItem()
{
    for (auto& ref : PendantEquipItemList) {
        if (PendantEquipItem* item = ref.Get()) item->Show();
    }
}

void PendantCurEquipView::UnInitEquipItem()
{
    for (auto& ref : PendantEquipItemList) {
        if (PendantEquipItem* item = ref.Get()) item->Close();
    }
}
