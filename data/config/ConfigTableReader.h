#pragma once

// Reading table files into table classes. Pulls in the JSON headers: include from .cpp files only.

#include <string>
#include <string_view>

#include "data/config/ConfigDic.h"
#include "data/config/ConfigList.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"

namespace Configs {

/// Fills table classes from the text of their files. Row columns are matched by name (unknown keys
/// are ignored, missing ones keep their defaults) and decimal columns keep the digits as written.
class ConfigTableReader {
public:
    /// {"Dic": {key: row, ...}} in file order; false (and `error`) when the text is not a JSON object
    /// or has no "Dic" object: a file without its rows is broken, not an empty table.
    template <class TRow>
    static bool Read(std::string_view text, ConfigDic<TRow>& out, std::string* error = nullptr)
    {
        engine::JsonDocument doc;
        if (!ParseRoot(text, doc, error)) {
            return false;
        }
        auto dic = doc.root.find("Dic");
        if (dic == doc.root.end() || !dic->is_object()) {
            return MissingRows("Dic", error);
        }
        out.Clear();
        const std::string dicPointer = engine::JsonPointerChild(std::string(), "Dic");
        for (auto it = dic->begin(); it != dic->end(); ++it) {
            TRow row{};
            engine::ReadRecord(row, doc, it.value(), engine::JsonPointerChild(dicPointer, it.key()));
            out.Add(it.key(), std::move(row));
        }
        return true;
    }

    /// {"mDataList": [row, ...]}; false (and `error`) when the text is not a JSON object or has no
    /// "mDataList" array.
    template <class TRow>
    static bool Read(std::string_view text, ConfigList<TRow>& out, std::string* error = nullptr)
    {
        engine::JsonDocument doc;
        if (!ParseRoot(text, doc, error)) {
            return false;
        }
        auto list = doc.root.find("mDataList");
        if (list == doc.root.end() || !list->is_array()) {
            return MissingRows("mDataList", error);
        }
        out.mDataList.clear();
        const std::string listPointer = engine::JsonPointerChild(std::string(), "mDataList");
        for (size_t i = 0; i < list->size(); ++i) {
            TRow row{};
            engine::ReadRecord(row, doc, (*list)[i], engine::JsonPointerChild(listPointer, i));
            out.mDataList.push_back(std::move(row));
        }
        return true;
    }

private:
    static bool ParseRoot(std::string_view text, engine::JsonDocument& doc, std::string* error);
    static bool MissingRows(const char* member, std::string* error);
};

}  // namespace Configs
