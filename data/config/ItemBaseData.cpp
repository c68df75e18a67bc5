/*
 * Ties the JSON column names of an item row to the members that hold them, in one schema object
 * that callers share by reference.
 */
#include "data/config/ItemBaseData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<ItemBaseData>& ItemBaseData::Schema()
{
    // Built on the first call and kept until the program ends; a local static is initialised once
    // even when threads race. The strings are data keys, so renaming a member must leave them as
    // they are.
    static const auto schema = engine::RecordSchema<ItemBaseData>()
                                   .Field("id", &ItemBaseData::id)
                                   .Field("type", &ItemBaseData::type)
                                   .Field("nameKey", &ItemBaseData::nameKey)
                                   .Field("icon", &ItemBaseData::icon)
                                   .Field("detailKey", &ItemBaseData::detailKey)
                                   .Field("sprite3D", &ItemBaseData::sprite3D)
                                   .Field("price", &ItemBaseData::price)
                                   .Field("time", &ItemBaseData::time)
                                   .Field("proportion", &ItemBaseData::proportion);
    return schema;
}

}  // namespace Configs
