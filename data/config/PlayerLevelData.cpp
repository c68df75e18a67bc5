/*
 * Pairs the JSON columns of a player level row with members of mixed types in one schema built on
 * first use.
 */
#include "data/config/PlayerLevelData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<PlayerLevelData>& PlayerLevelData::Schema()
{
    // The member pointer carries the type: posCnt is an int32_t, nextLevelExp a Decimal, num a
    // vector of Decimals. Changing a type in the struct therefore needs no edit here.
    static const auto schema = engine::RecordSchema<PlayerLevelData>()
                                   .Field("id", &PlayerLevelData::id)
                                   .Field("nextLevelExp", &PlayerLevelData::nextLevelExp)
                                   .Field("posCnt", &PlayerLevelData::posCnt)
                                   .Field("privilegeLevel", &PlayerLevelData::privilegeLevel)
                                   .Field("rewards", &PlayerLevelData::rewards)
                                   .Field("num", &PlayerLevelData::num);
    return schema;
}

}  // namespace Configs
