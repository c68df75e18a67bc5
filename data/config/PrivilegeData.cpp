/*
 * Connects the JSON columns of a privilege tier, its texts, type, level, bonus and price, to the
 * struct's members through one shared schema.
 */
#include "data/config/PrivilegeData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<PrivilegeData>& PrivilegeData::Schema()
{
    // The string "currencyTpye" is the column name as spelled in the data and must change only
    // together with it; the member beside it could be renamed freely. The price is a Decimal,
    // while the bonus fraction is a float.
    static const auto schema = engine::RecordSchema<PrivilegeData>()
                                   .Field("id", &PrivilegeData::id)
                                   .Field("privilegeName", &PrivilegeData::privilegeName)
                                   .Field("privilegeDescribe", &PrivilegeData::privilegeDescribe)
                                   .Field("privilegeType", &PrivilegeData::privilegeType)
                                   .Field("privilegeLevel", &PrivilegeData::privilegeLevel)
                                   .Field("privilegeIcon", &PrivilegeData::privilegeIcon)
                                   .Field("proportion", &PrivilegeData::proportion)
                                   .Field("currencyTpye", &PrivilegeData::currencyTpye)
                                   .Field("expenses", &PrivilegeData::expenses);
    return schema;
}

}  // namespace Configs
