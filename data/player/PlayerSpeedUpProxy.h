#pragma once

#include <memory>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the speed-up time; the speed-up rules are layered on by the supply feature.
class PlayerSpeedUpProxy : public DataInterface {
public:
    void Init() override;
    void Uninit() override;

    /// Adds speed-up portions (bought with diamonds or not, from a reward or not).
    virtual void HandlePushTime(int portions, bool isBuyWithDiamond, bool isFromReward);

    virtual ~PlayerSpeedUpProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
