#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// One merge-board slot as the save file and the server copy know it: position, gun level, birth
/// time and lock. The live slot (timers, gun box) lives with the bag and writes itself through this.
class BagItemText {
public:
    uint32_t Index = 0;
    /// Seconds (DateTimeUtil.GetTimeNow) when the current gun appeared; 0 for an empty slot.
    double BirthTime = 0.0;
    bool IsUnlock = false;
    bool IsPlayGunAppear = false;

    /// Gun level held; 0 for an empty slot.
    uint32_t GunId() const { return mGunId; }
    void SetGunId(uint32_t gunId) { mGunId = gunId; }
    /// Gun id is not 0.
    bool IsHaveGun() const { return mGunId != 0; }

    /// "Index,GunId,BirthTime,True|False".
    std::string ValueToString() const;
    /// Fills the saved fields from the text form; a text of other than four pieces is logged and
    /// leaves the slot empty and locked, a bad number reads as 0.
    bool ToValue(std::string_view text);

private:
    uint32_t mGunId = 0;
};
