/*
 * Pairs the three JSON columns of a language row with their members in one shared schema.
 */
#include "data/config/LanguageData.h"

#include "engine/data/Record.h"

namespace Configs {

const engine::RecordSchema<LanguageData>& LanguageData::Schema()
{
    // Here id is a std::string, as rows are named by text key.
    static const auto schema = engine::RecordSchema<LanguageData>()
                                   .Field("id", &LanguageData::id)
                                   .Field("Chinese", &LanguageData::Chinese)
                                   .Field("English", &LanguageData::English);
    return schema;
}

}  // namespace Configs
