/*
 * Maps the three JSON columns of a target style row to their members in one shared schema.
 */
#include "data/config/TargetStyleData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<TargetStyleData>& TargetStyleData::Schema()
{
    // The first column is "styleId", not the plain "id" that most tables here use.
    static const auto schema = engine::RecordSchema<TargetStyleData>()
                                   .Field("styleId", &TargetStyleData::styleId)
                                   .Field("targetIdStart", &TargetStyleData::targetIdStart)
                                   .Field("targetIdEnd", &TargetStyleData::targetIdEnd);
    return schema;
}

}  // namespace Configs
