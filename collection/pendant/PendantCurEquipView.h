/*
 * Declares the view that mirrors the equip slots, tying each slot's pictures to its clickable
 * item.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "collection/pendant/PendantEquipItem.h"
#include "engine/ui/widgets/Image.h"
#include "framework/ui/UIComponent.h"

/// The strip of the six equipped slots (index = slot = type - 1).
class PendantCurEquipView : public UIComponent {
public:
    // The three lists run in parallel: one index means the same slot in each of them.
    std::vector<engine::Ref<engine::Image>> PendantLevelList;
    std::vector<engine::Ref<engine::Image>> PendantIconList;
    std::vector<engine::Ref<PendantEquipItem>> PendantEquipItemList;

    void ShowCurEquip();
    void ShowPendantById(uint32_t id);
    void ShowNullPendant(size_t slot);
    void InitEquipItem();
    void UnInitEquipItem();
    void RemoveAllListen() override {}
};
