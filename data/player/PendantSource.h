#pragma once

#include <cstdint>
#include <vector>

#include "data/player/NullableString.h"

/// What data/ asks of the attachment inventory, which lives with the gun collection: the grant,
/// the bonus sums and the two saved texts. Reached with PendantSource::Current().
class PendantSource {
public:
    virtual ~PendantSource() = default;
    /// Saved text of the six equip slots.
    virtual NullableString GetEquipPendantStr() const = 0;
    /// Saved text of the inventory counts.
    virtual NullableString GetTotalPendantStr() const = 0;
    /// Attachment ids of the six equip slots (0 for an empty slot).
    virtual std::vector<uint32_t> GetCurEquipPendantList() const = 0;
    /// Free inventory places; 0 when full or over.
    virtual uint32_t GetLeftLengthToPendantFull() const = 0;
    /// Adds num pieces of an attachment (only the grant calls it).
    virtual void AddPendant(uint32_t id, uint32_t num) = 0;

    /// The attachment proxy of the running container, or null.
    static PendantSource* Current();
};
