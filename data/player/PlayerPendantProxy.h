#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/player/DataInterface.h"
#include "data/player/NullableString.h"

class PlayerSimpleData;

/// Player-data proxy of the attachments: the inventory and the six equip slots. Until the
/// attachment rules are layered on, it hands the saved texts back unchanged and keeps granted
/// pieces in memory.
class PlayerPendantProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Saved text of the equip slots.
    virtual NullableString GetEquipPendantStr() const;
    /// Saved text of the inventory.
    virtual NullableString GetTotalPendantStr() const;
    /// Attachment ids of the six equip slots (0 for an empty slot).
    virtual std::vector<uint32_t> GetCurEquipPendantList() const;
    /// Free inventory places; 0 when full or over.
    virtual int GetLeftLengthToPendantFull() const;
    /// No attachment piece is owned (every count 0).
    virtual bool CheckTotalPendantListIsEmpty() const;
    /// Every equip slot is empty.
    virtual bool CheckEquipPendantListIsEmpty() const;
    /// Adds count pieces of an attachment to the inventory.
    virtual void AddPendant(uint32_t id, int count);
    /// Some owned pieces can be composed into a better one (the hall's attachment dot).
    virtual bool IsExistCanComposePendant() const { return false; }
    /// A better piece than the equipped one of its slot lies in the inventory.
    virtual bool IsExistHighLevelPendantNotEquip() const { return false; }

    virtual ~PlayerPendantProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<uint32_t> mAdded;
};
