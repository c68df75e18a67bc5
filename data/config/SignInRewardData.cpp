/*
 * Maps a sign-in row, an id and two lists, to its members through one shared schema.
 */
#include "data/config/SignInRewardData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<SignInRewardData>& SignInRewardData::Schema()
{
    // The lists are separate columns, matched by position: itemId[0] goes with itemCount[0].
    static const auto schema = engine::RecordSchema<SignInRewardData>()
                                   .Field("id", &SignInRewardData::id)
                                   .Field("itemId", &SignInRewardData::itemId)
                                   .Field("itemCount", &SignInRewardData::itemCount);
    return schema;
}

}  // namespace Configs
