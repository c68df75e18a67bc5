/*
 * Maps the device record to and from JSON through one field table used by both directions. Saving
 * first pulls the current pop-up counts from their proxy.
 */
#include "data/player/PlayerLocalData.h"

#include <string>
#include <vector>

#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "engine/data/Record.h"

using L = PlayerLocalData;

const engine::RecordSchema<PlayerLocalData>& PlayerLocalData::Schema()
{
    // Built once on first use. The quoted names are the saved keys: renaming one makes existing
    // records fall back to that field's default.
    static const engine::RecordSchema<L> schema = engine::RecordSchema<L>()
                                                      .Field("PopAdsSystemCountList", &L::PopAdsSystemCountList)
                                                      .Field("PopAdsRefreshTime", &L::PopAdsRefreshTime, 0)
                                                      .Field("DailyPopAdsNum", &L::DailyPopAdsNum, 0u);
    return schema;
}

bool PlayerLocalData::FromJson(const nlohmann::ordered_json& obj)
{
    return engine::ReadRecord(*this, obj);
}

nlohmann::ordered_json PlayerLocalData::ToJsonData()
{
    GameDB& db = GameDB::Instance();
    std::vector<std::string> counts;
    const PopAdsCountSource* popAds = db.As<PopAdsCountSource>(&GameDB::PlayerPopAdsProxy);
    // Without a proxy, or when it gives no counts, the text already held is saved unchanged.
    if (popAds && popAds->GetCountTexts(counts)) {
        PopAdsSystemCountList = LogicUtil::TaskDataToString(counts);
    }
    return engine::WriteRecord(*this);
}
