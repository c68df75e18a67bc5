/*
 * Maps the JSON columns of an attachment row, from its id and slot type through six float bonuses
 * to its price, onto the struct's members.
 */
#include "data/config/MountingsData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<MountingsData>& MountingsData::Schema()
{
    // Built once, on first use. The six floats from damage to offline have the same type, so the
    // compiler cannot notice a crossed pair such as "capacity" with &MountingsData::diffusion;
    // check both halves of a line when editing.
    static const auto schema = engine::RecordSchema<MountingsData>()
                                   .Field("id", &MountingsData::id)
                                   .Field("colour", &MountingsData::colour)
                                   .Field("type", &MountingsData::type)
                                   .Field("damage", &MountingsData::damage)
                                   .Field("firingRate", &MountingsData::firingRate)
                                   .Field("capacity", &MountingsData::capacity)
                                   .Field("diffusion", &MountingsData::diffusion)
                                   .Field("replacementTime", &MountingsData::replacementTime)
                                   .Field("offline", &MountingsData::offline)
                                   .Field("descriptionKey", &MountingsData::descriptionKey)
                                   .Field("price", &MountingsData::price);
    return schema;
}

}  // namespace Configs
