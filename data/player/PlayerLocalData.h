#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "data/player/NullableString.h"

namespace engine {
template <class T>
class RecordSchema;
}

/// The device record: counters that stay on this device and never go to the server.
class PlayerLocalData {
public:
    NullableString PopAdsSystemCountList;
    int32_t PopAdsRefreshTime = 0;
    uint32_t DailyPopAdsNum = 0;

    void InitDefaultPopAdsRefreshTime() { PopAdsRefreshTime = 0; }
    void InitDefaultDailyPopAdsNum() { DailyPopAdsNum = 0; }

    /// Reads a record object: missing, null or mistyped keys get their field's default.
    bool FromJson(const nlohmann::ordered_json& obj);
    /// The record as a JSON object, after refreshing the pop-up video counters from their proxy.
    nlohmann::ordered_json ToJsonData();

    /// The field table.
    static const engine::RecordSchema<PlayerLocalData>& Schema();
};
