/*
 * Converts nullable texts from and to JSON: a non-string read fails with out untouched, and null
 * is written as null.
 */
#include "data/player/NullableString.h"

#include "engine/data/Record.h"

bool ReadRecordValue(const engine::RecordSource& src, NullableString& out)
{
    if (!src.node->is_string()) return false;
    out = NullableString(src.node->get<std::string>());
    return true;
}

nlohmann::ordered_json WriteRecordValue(const NullableString& value)
{
    if (value.IsNull()) return nullptr;
    return value.Value();
}
