/*
 * Describes the four JSON columns of a wheel slot through a schema built once and then reused.
 */
#include "data/config/LuckDrawData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<LuckDrawData>& LuckDrawData::Schema()
{
    // All four members are int32_t, so a name paired with the wrong member would still compile.
    static const auto schema = engine::RecordSchema<LuckDrawData>()
                                   .Field("id", &LuckDrawData::id)
                                   .Field("rewards", &LuckDrawData::rewards)
                                   .Field("num", &LuckDrawData::num)
                                   .Field("random", &LuckDrawData::random);
    return schema;
}

}  // namespace Configs
