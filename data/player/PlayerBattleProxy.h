#pragma once

#include <memory>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the battle record and revive counters; holds the record while the container runs. Its rules arrive
/// with the feature that owns them.
class PlayerBattleProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Play type of the current battle configuration: Stage 1, Challenge 2.
    int CurrentGamePlayType = 1;
    /// True when the current battle is a stage battle.
    bool IsInStageMode() const { return CurrentGamePlayType == 1; }

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
