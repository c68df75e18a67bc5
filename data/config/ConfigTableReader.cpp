/*
 * Holds the checks that both Read overloads share: the text must parse to an object, and absent
 * rows are reported as an error.
 */
#include "data/config/ConfigTableReader.h"

namespace Configs {

bool ConfigTableReader::ParseRoot(std::string_view text, engine::JsonDocument& doc, std::string* error)
{
    if (!engine::JsonDocument::Parse(text, doc, error)) {
        return false;
    }
    if (!doc.root.is_object()) {
        if (error) {
            *error = "a table file must hold a JSON object";
        }
        return false;
    }
    return true;
}

bool ConfigTableReader::MissingRows(const char* member, std::string* error)
{
    if (error) {
        *error = std::string("a table file must hold its rows in \"") + member + "\"";
    }
    // The constant false lets a caller report and fail in one return statement.
    return false;
}

}  // namespace Configs
