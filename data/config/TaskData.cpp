/*
 * Pairs the twelve JSON columns of a task row, covering its display, condition, draw weight and
 * rewards, with the struct's members in one schema.
 */
#include "data/config/TaskData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<TaskData>& TaskData::Schema()
{
    // Three columns are lists of int32_t: conditionCount, rewards and num. In this table num holds
    // plain integers, whereas the player level and weapon tables keep theirs as Decimals, so code
    // handling rewards cannot share one element type.
    static const auto schema = engine::RecordSchema<TaskData>()
                                   .Field("id", &TaskData::id)
                                   .Field("taskIcon", &TaskData::taskIcon)
                                   .Field("taskType", &TaskData::taskType)
                                   .Field("taskDescribe", &TaskData::taskDescribe)
                                   .Field("conditionType", &TaskData::conditionType)
                                   .Field("conditionCount", &TaskData::conditionCount)
                                   .Field("random", &TaskData::random)
                                   .Field("difficulty", &TaskData::difficulty)
                                   .Field("rewards", &TaskData::rewards)
                                   .Field("num", &TaskData::num)
                                   .Field("linkTo", &TaskData::linkTo)
                                   .Field("order", &TaskData::order);
    return schema;
}

}  // namespace Configs
