// Loads tests/fixtures/runtime-cases.json for the date, number-text and UTF-16 tests.
#pragma once
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/BuildPaths.h"

namespace texts_fixture {

// The UTF-16 table holds lone surrogates as \u escapes, which the JSON reader refuses; they are
// turned into literal "\uXXXX" text here and decoded by the UTF-16 test itself.
inline const nlohmann::json& Cases()
{
    static const nlohmann::json cases = [] {
        std::ifstream in(buildpaths::Source("tests/fixtures/runtime-cases.json"));
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string raw = buffer.str();
        std::string text;
        text.reserve(raw.size() + 64);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
                text += "\\\\";  // an escaped backslash stays as it is
                ++i;
                continue;
            }
            const bool surrogate = raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'u' &&
                                   (raw[i + 2] == 'd' || raw[i + 2] == 'D') &&
                                   std::strchr("89abcdefABCDEF", raw[i + 3]) != nullptr && raw[i + 3] != '\0';
            if (surrogate) text += '\\';
            text += raw[i];
        }
        return nlohmann::json::parse(text, nullptr, false);
    }();
    return cases;
}

inline const nlohmann::json& Table(const char* name)
{
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& all = Cases();
    if (all.is_discarded() || !all.contains(name)) return empty;
    return all.at(name);
}

}  // namespace texts_fixture
