#pragma once

#include <vector>

#include "data/config/StageElementData.h"
#include "data/player/DataInterface.h"
#include "engine/data/Decimal.h"

/// Which obstacle and fail-target models a stage may use: the rows of the stage element table.
class StageElementProxy : public DataInterface {
public:
    /// Takes the rows of the stage element table (none loaded: an empty list).
    void Init() override;
    void Uninit() override {}

    /// The first row, in table order, whose stage range holds level (an end below 0 is open
    /// upwards); null when none does.
    const Configs::StageElementData* GetStyleData(const engine::Decimal& level) const;

private:
    std::vector<Configs::StageElementData> _dataList;
};
