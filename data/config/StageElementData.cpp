/*
 * Relates three start and end pairs, for stages, obstacles and fail targets, to their JSON columns
 * in one shared schema.
 */
#include "data/config/StageElementData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<StageElementData>& StageElementData::Schema()
{
    // There is no id column; a row is identified by its stage range. All six members are int32_t,
    // so a start swapped with its end would compile unnoticed.
    static const auto schema = engine::RecordSchema<StageElementData>()
                                   .Field("stageIdStart", &StageElementData::stageIdStart)
                                   .Field("stageIdEnd", &StageElementData::stageIdEnd)
                                   .Field("obstacleIdStart", &StageElementData::obstacleIdStart)
                                   .Field("obstacleIdEnd", &StageElementData::obstacleIdEnd)
                                   .Field("failGameTargetIdStart", &StageElementData::failGameTargetIdStart)
                                   .Field("failGameTargetIdEnd", &StageElementData::failGameTargetIdEnd);
    return schema;
}

}  // namespace Configs
