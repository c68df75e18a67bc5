#pragma once

#include <memory>
#include <vector>

#include "data/config/LuckDrawData.h"
#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// The wheel's slots: a copy of the wheel table in row order (position k is slot k), checked at
/// load. Negative weights are read as 0; a table that is not 8 rows summing to 100 is logged.
class PlayerLuckDrawProxy : public DataInterface {
public:
    /// Slots on the wheel and the sum their weights must make.
    static constexpr size_t kSlotCount = 8;
    static constexpr int32_t kWeightSum = 100;

    void Init() override;
    void Uninit() override;

    const std::vector<Configs::LuckDrawData>& LuckDrawList() const { return _signList; }
    /// Sum of the (non-negative) weights.
    int32_t WeightSum() const { return mWeightSum; }
    /// The slot a roll of 1..100 lands on: the first whose running weight reaches the roll; a
    /// roll past the sum takes the last slot. -1 only for an empty list.
    int PickSlot(int32_t roll) const;

    static std::shared_ptr<PlayerLuckDrawProxy> Get();

private:
    void InitList();

    std::shared_ptr<PlayerSimpleData> mData;
    std::vector<Configs::LuckDrawData> _signList;
    int32_t mWeightSum = 0;
};
