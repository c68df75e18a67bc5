/*
 * Links the id and the five effect columns of a muzzle effect row to their members in one shared
 * schema.
 */
#include "data/config/MuzzleFXData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<MuzzleFXData>& MuzzleFXData::Schema()
{
    // The number in each string must match its member: "muzzleFX2" with &MuzzleFXData::muzzleFX3
    // would compile and file the resource under another group.
    static const auto schema = engine::RecordSchema<MuzzleFXData>()
                                   .Field("id", &MuzzleFXData::id)
                                   .Field("muzzleFX1", &MuzzleFXData::muzzleFX1)
                                   .Field("muzzleFX2", &MuzzleFXData::muzzleFX2)
                                   .Field("muzzleFX3", &MuzzleFXData::muzzleFX3)
                                   .Field("muzzleFX4", &MuzzleFXData::muzzleFX4)
                                   .Field("muzzleFX5", &MuzzleFXData::muzzleFX5);
    return schema;
}

}  // namespace Configs
