/*
 * Ties the JSON columns of a timed shop prop to the struct's members through one schema built on
 * first use.
 */
#include "data/config/TimePropsData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<TimePropsData>& TimePropsData::Schema()
{
    // The literals are the keys of the data file. The neighbours time and diamond are both
    // int32_t, so exchanging them would compile.
    static const auto schema = engine::RecordSchema<TimePropsData>()
                                   .Field("id", &TimePropsData::id)
                                   .Field("itemName", &TimePropsData::itemName)
                                   .Field("itemIcon", &TimePropsData::itemIcon)
                                   .Field("itemDescribe", &TimePropsData::itemDescribe)
                                   .Field("time", &TimePropsData::time)
                                   .Field("diamond", &TimePropsData::diamond);
    return schema;
}

}  // namespace Configs
