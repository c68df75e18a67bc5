#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// Player-data proxy of the pop-up rewarded videos; its counters live in the device record.
class PlayerPopAdsProxy : public DataInterface, public PopAdsCountSource {
public:
    void Init() override;
    void Uninit() override;

    /// The counters as decimal texts; false while the proxy keeps none (the device record then
    /// keeps its saved text).
    bool GetCountTexts(std::vector<std::string>& out) const override;

    virtual ~PlayerPopAdsProxy() = default;

protected:
    std::shared_ptr<PlayerSimpleData> mData;
};
